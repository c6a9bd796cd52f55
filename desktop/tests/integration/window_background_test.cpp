// The window's colour before the page paints, in the real window with the real page: the page
// reports its background through the bridge as its theme changes, and a window opened with a kept
// colour shows it in the web view until the page draws.
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>

#include "display_fixture.h"
#include "window_background.h"

namespace vlt::test {
namespace {

class WindowBackgroundTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
};

TEST_F(WindowBackgroundTest, ThePageReportsItsBackgroundAsTheThemeChanges) {
  const std::filesystem::path file = data_dir_ / std::string(kWindowBackgroundFile);
  auto bridge = std::make_shared<Bridge>();
  register_window_background_command(*bridge, file);
  open_window(bridge);
  // Xvfb has no dark preference: the page starts light.
  ASSERT_TRUE(wait_until([&] { return read_window_background(file) == "#f8fafc"; }))
      << "the light background was not reported";

  JsOutcome dark = js("document.querySelector('.vlt-theme-item[data-theme=\"dark\"]').click(); return true;");
  ASSERT_TRUE(dark.ok) << dark.error;
  EXPECT_TRUE(wait_until([&] { return read_window_background(file) == "#0f172a"; }))
      << "the dark background was not reported";
}

TEST_F(WindowBackgroundTest, AKeptColourIsTheViewsUntilThePagePaints) {
  background_ = "#0f172a";
  open_window();
  GdkRGBA rgba{};
  webkit_web_view_get_background_color(window_->view(), &rgba);
  EXPECT_NEAR(rgba.red, 0x0f / 255.0, 1e-3);
  EXPECT_NEAR(rgba.green, 0x17 / 255.0, 1e-3);
  EXPECT_NEAR(rgba.blue, 0x2a / 255.0, 1e-3);
  EXPECT_NEAR(rgba.alpha, 1.0, 1e-6);
}

TEST_F(WindowBackgroundTest, WithoutAKeptColourTheViewKeepsWebKitsWhite) {
  open_window();
  GdkRGBA rgba{};
  webkit_web_view_get_background_color(window_->view(), &rgba);
  EXPECT_NEAR(rgba.red + rgba.green + rgba.blue + rgba.alpha, 4.0, 1e-6);
}

}  // namespace
}  // namespace vlt::test
