// save_report_pdf without a window: which names are taken, where the file goes, what the page
// hears when printing fails.
#include "report_pdf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>

namespace vlt {
namespace {

// A folder of the test's own under the test's temporary folder, gone afterwards: saving makes the
// download folder when it is missing, so a made-up one such as /home/u/Downloads would be created
// for real (or refused for a user who is not root).
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("vlt-report-" + std::string(info ? info->name() : "test") + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class FakePrinter : public PagePrinter {
 public:
  std::filesystem::path dir;
  std::vector<std::filesystem::path> printed;
  std::string fail;  // non-empty: print_pdf throws this

  std::filesystem::path folder() const override { return dir; }
  void print_pdf(const std::filesystem::path& file) override {
    if (!fail.empty()) throw CommandError(fail);
    printed.push_back(file);
  }
};

TEST(ReportPdf, NameChecks) {
  static const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"vlt-report-shop.example.com-30d.pdf", true},
      {"vlt-report-127.0.0.1-custom.pdf", true},
      {"vlt-report-Demo-Shop-30d.pdf", true},          // a site's label keeps its capitals
      {"vlt-report-.pdf", false},                       // nothing between
      {"vlt-report-a-7d.PDF", false},                   // not the page's suffix
      {"report-a-7d.pdf", false},                       // not the page's prefix
      {"vlt-report-../../x-7d.pdf", false},             // a path
      {"vlt-report-a/b-7d.pdf", false},
      {"vlt-report-a\\b-7d.pdf", false},
      {"vlt-report-a..b-7d.pdf", false},
      {"vlt-report-a b-7d.pdf", false},                 // white space
      {"vlt-report-a\n-7d.pdf", false},                 // control character
      {"vlt-report-caf\xc3\xa9-7d.pdf", false},         // beyond ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checked_report_name(c.name).empty(), !c.ok) << c.name;
  }
  EXPECT_TRUE(checked_report_name("vlt-report-" + std::string(110, 'a') + ".pdf").empty()) << "too long";
}

TEST(ReportPdf, ArgumentsAreChecked) {
  FakePrinter printer;
  auto none = [](const std::filesystem::path&) { return false; };
  static const char* bad[] = {R"({})", R"({"name": 7})", R"({"name": "../x.pdf"})", R"({"name": ""})"};
  for (const char* args : bad) {
    EXPECT_THROW(save_report_pdf(printer, Json::parse(args), none), CommandError) << args;
  }
  EXPECT_TRUE(printer.printed.empty());
}

TEST(ReportPdf, PrintsToAFreeNameInTheFolder) {
  TempFolder home;
  FakePrinter printer;
  printer.dir = home.path() / "Downloads";  // missing: saving makes it
  std::set<std::filesystem::path> existing = {printer.dir / "vlt-report-a-7d.pdf",
                                              printer.dir / "vlt-report-a-7d (1).pdf"};
  auto exists = [&](const std::filesystem::path& p) { return existing.count(p) > 0; };
  Json answer = save_report_pdf(printer, Json{{"name", "vlt-report-a-7d.pdf"}}, exists);
  EXPECT_EQ(answer, (Json{{"path", (printer.dir / "vlt-report-a-7d (2).pdf").string()}}));
  ASSERT_EQ(printer.printed.size(), 1u);
  EXPECT_EQ(printer.printed[0], printer.dir / "vlt-report-a-7d (2).pdf");
  EXPECT_TRUE(std::filesystem::is_directory(printer.dir));
}

TEST(ReportPdf, FailuresReachThePageAsOneSentence) {
  Bridge bridge;
  auto printer = std::make_shared<FakePrinter>();
  register_report_commands(bridge, printer);
  TempFolder home;
  printer->dir = home.path();
  printer->fail = "The window is closed.";
  BridgeReply reply = bridge.call("save_report_pdf", Json{{"name", "vlt-report-a-7d.pdf"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "The window is closed.");

  printer->dir.clear();
  reply = bridge.call("save_report_pdf", Json{{"name", "vlt-report-a-7d.pdf"}});
  // The page says "could not be saved" in its language; the shell gives only the reason.
  EXPECT_EQ(reply.error, "There is no page to print.");
}

// What the worker hears of a print job: the first word, the reason as the sentence, a job dropped
// unrun as a closed window, and a job never answered as too slow.
TEST(ReportPdf, AWaitingWorkerHearsTheFirstWordOfItsJob) {
  auto reason_of = [](const std::function<void(std::shared_ptr<PrintOutcome>&)>& job) -> std::string {
    auto outcome = std::make_shared<PrintOutcome>();
    std::future<std::string> told = outcome->promise.get_future();
    job(outcome);
    try {
      await_print(std::move(told), std::chrono::seconds(0));
      return "written";
    } catch (const CommandError& e) {
      return e.what();
    }
  };
  EXPECT_EQ(reason_of([](auto& o) { o->settle(""); o->settle("The page could not be printed."); }), "written");
  EXPECT_EQ(reason_of([](auto& o) { o->settle("The page could not be printed."); o->settle(""); }),
            "The page could not be printed.");
  EXPECT_EQ(reason_of([](auto& o) { o.reset(); }), "The window is closed.");
  EXPECT_EQ(reason_of([](auto&) {}), "Printing did not finish in time.");
}

}  // namespace
}  // namespace vlt
