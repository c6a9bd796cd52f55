// The window as the description sets it, and page data that outlives the window.
#include <nlohmann/json.hpp>

#include "app_identity.h"
#include "display_fixture.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

// Opens the real window and checks its size, limits and icon through GTK, then checks that
// localStorage survives a restart. The restart is imitated within one process by destroying window
// and context and building both again on the same folders. Sizes are polled with wait_until,
// because GTK allocates them from the main loop.
class WindowTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
  int width() const { return gtk_widget_get_allocated_width(GTK_WIDGET(window_->window())); }
  int height() const { return gtk_widget_get_allocated_height(GTK_WIDGET(window_->window())); }
};

TEST_F(WindowTest, OpensAtTheDescribedSizeAndShrinksOnlyToTheMinimum) {
  open_window();
  GtkWindow* win = window_->window();
  EXPECT_STREQ(gtk_window_get_title(win), "Veltrano");
  EXPECT_STREQ(gtk_window_get_role(win), "main");
  EXPECT_TRUE(gtk_window_get_resizable(win));
  EXPECT_TRUE(gtk_window_get_decorated(win));
  int w = 0, h = 0;
  gtk_window_get_default_size(win, &w, &h);
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 800);
  ASSERT_TRUE(wait_until([&] { return width() == 1200 && height() == 800; }))
      << "opened at " << width() << "x" << height();

  // Both values lie below the minimum, so the request for 100x100 must end at 360x560.
  gtk_window_resize(win, 100, 100);
  ASSERT_TRUE(wait_until([&] { return width() < 1200; }));
  EXPECT_EQ(width(), 360);
  EXPECT_EQ(height(), 560);
}

TEST_F(WindowTest, IconComesFromTheStoreWhenItHasOne) {
  open_window();
  auto icon = AssetStore::embedded().serve(kIdentity.icon_key);
  // An asset served under a different key does not count as the icon, and the window must then
  // have none.
  bool store_has_icon = icon && icon->key == kIdentity.icon_key;
  GdkPixbuf* pixbuf = gtk_window_get_icon(window_->window());
  ASSERT_EQ(pixbuf != nullptr, store_has_icon);
  if (pixbuf) {
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 512);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 512);
  }
}

TEST_F(WindowTest, LocalStorageOutlivesTheWindowAndTheContext) {
  open_window();
  ASSERT_TRUE(js("localStorage.setItem('vlt_period', '90d'); return true;").ok);
  close_window();
  // The window goes first because its view was built on the context.
  window_.reset();
  context_.reset();

  // A new run on the same data folder.
  window_destroyed_ = false;
  // The count from the first run would otherwise carry over and include a load the new window
  // never made.
  loads_finished_ = 0;
  context_ = std::make_unique<WebContext>(
      AssetStore::embedded(),
      ContextOptions{data_dir_.string(), cache_dir_.string(), download_dir_.string(), sandbox_});
  open_window();
  JsOutcome read = js("return localStorage.getItem('vlt_period');");
  ASSERT_TRUE(read.ok) << read.error;
  // The result arrives as JSON, quotes included, so it is parsed before comparing.
  EXPECT_EQ(Json::parse(read.json), "90d");
}

}  // namespace
}  // namespace vlt::test
