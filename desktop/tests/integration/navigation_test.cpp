// The window stays on the local origin; other web addresses go to the user's browser, and page
// downloads land in the download folder without replacing anything.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "display_fixture.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class NavigationTest : public DisplayTest {};

// Each way of leaving the page, in one window: outside addresses reach the user's browser and the
// window stays; a local address loads in the window (last, as it replaces the page).
TEST_F(NavigationTest, OutsideAddressesGoToTheBrowserAndLocalOnesLoadInTheWindow) {
  open_window();
  static const struct {
    const char* name;
    const char* script;      // returns true when the page saw what it expected
    const char* to_browser;  // nullptr: nothing reaches the browser
    const char* window_at;
  } cases[] = {
      {"a clicked link",
       R"(const a = document.createElement('a');
          a.href = 'https://example.invalid/';
          document.body.appendChild(a);
          a.click();
          return true;)",
       "https://example.invalid/", "veltrano://localhost/"},
      {"a new window", "return window.open('https://example.invalid/help') === null;",
       "https://example.invalid/help", "veltrano://localhost/"},
      {"a local address", "location.href = '/v/2.4.26/stable/'; return true;", nullptr,
       "veltrano://localhost/v/2.4.26/stable/"},
  };
  for (const auto& c : cases) {
    opened_.clear();
    int before = loads_finished_;
    JsOutcome run = js(c.script);
    ASSERT_TRUE(run.ok) << c.name << ": " << run.error;
    EXPECT_EQ(run.json, "true") << c.name;
    if (c.to_browser) {
      ASSERT_TRUE(wait_until([&] { return !opened_.empty(); }))
          << c.name << ": nothing reached the browser";
      EXPECT_EQ(opened_, std::vector<std::string>{c.to_browser}) << c.name;
      JsOutcome where = js("return location.href;");
      EXPECT_EQ(Json::parse(where.json), c.window_at) << c.name;
    } else {
      ASSERT_TRUE(wait_until([&] { return loads_finished_ > before; }))
          << c.name << ": the window did not load it";
      EXPECT_TRUE(opened_.empty()) << c.name;
    }
    EXPECT_STREQ(webkit_web_view_get_uri(window_->view()), c.window_at) << c.name;
  }
}

TEST_F(NavigationTest, DownloadsAreSavedUnderFreeSafeNames) {
  fs::path outside = root_ / "escape.csv";
  std::ofstream(download_dir_ / "report.csv") << "earlier";
  open_window();
  static const struct {
    const char* suggested;
    const char* body;
    const char* saved_as;
  } cases[] = {
      {"report.csv", "first", "report (1).csv"},
      {"report.csv", "second", "report (2).csv"},
      {"../escape.csv", "third", "escape.csv"},
  };
  for (const auto& c : cases) {
    Json args = {{"name", c.suggested}, {"body", c.body}};
    ASSERT_TRUE(js("const args = " + args.dump() + R"(;
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([args.body], { type: 'text/csv' }));
      a.download = args.name;
      document.body.appendChild(a);
      a.click();
      return true;)").ok);
    fs::path expected = download_dir_ / c.saved_as;
    EXPECT_TRUE(wait_until([&] { return read_file(expected) == c.body; }))
        << c.suggested << " was not saved as " << c.saved_as;
  }
  EXPECT_EQ(read_file(download_dir_ / "report.csv"), "earlier");
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(opened_.empty());
  EXPECT_STREQ(webkit_web_view_get_uri(window_->view()), "veltrano://localhost/");
}

}  // namespace
}  // namespace vlt::test
