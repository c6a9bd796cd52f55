// The window's colour before the page paints, in the real window with the real page: the page
// reports its background through the bridge as its theme changes, a window opened with a kept
// colour shows it in the web view until the page draws, and GTK draws its dark variant while the
// page is dark.
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>

#include "dark_variant.h"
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
  void TearDown() override {
    variant_->detach();
    DisplayTest::TearDown();
  }
  // Before the page loads, so its first report is heard too.
  void before_open(WebKitWebView* view) override { variant_->attach(GTK_WIDGET(view)); }

  bool gtk_prefers_dark() {
    gboolean on = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &on, nullptr);
    return on;
  }
  std::string page_theme() {
    JsOutcome run = js("return document.documentElement.dataset.theme;");
    return run.ok ? run.json : run.error;
  }

  std::shared_ptr<DarkVariant> variant_ = std::make_shared<DarkVariant>();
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

TEST_F(WindowBackgroundTest, ADarkPageAsksGtkForItsDarkVariantAndSystemFollowsTheSystemAgain) {
  const std::filesystem::path file = data_dir_ / std::string(kWindowBackgroundFile);
  auto bridge = std::make_shared<Bridge>();
  register_window_background_command(*bridge, file, [variant = variant_](const std::string& colour) {
    variant->follow(colour);
  });
  ASSERT_FALSE(gtk_prefers_dark()) << "Xvfb's GTK starts light";
  open_window(bridge);
  ASSERT_TRUE(wait_until([&] { return read_window_background(file) == "#f8fafc"; }));
  EXPECT_FALSE(gtk_prefers_dark()) << "a light page leaves GTK light";

  JsOutcome dark = js("document.querySelector('.vlt-theme-item[data-theme=\"dark\"]').click(); return true;");
  ASSERT_TRUE(dark.ok) << dark.error;
  EXPECT_TRUE(wait_until([&] { return gtk_prefers_dark(); })) << "the dark page did not ask GTK for its dark variant";

  // WebKit tells the page GTK's preference as the system's: System must still mean the system's.
  // The page's own media list takes the change in at a rendering update; two frames hold one.
  JsOutcome seen = js(std::string(kPageUntil) +
                      "await until(() => matchMedia('(prefers-color-scheme: dark)').matches, 'WebKit going dark');\n"
                      "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));\n"
                      "return true;");
  ASSERT_TRUE(seen.ok) << seen.error;
  JsOutcome system = js("document.querySelector('.vlt-theme-item[data-theme=\"system\"]').click(); return true;");
  ASSERT_TRUE(system.ok) << system.error;
  EXPECT_TRUE(wait_until([&] { return !gtk_prefers_dark() && read_window_background(file) == "#f8fafc"; }))
      << "System stayed " << page_theme();
  EXPECT_EQ(page_theme(), "\"light\"");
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
