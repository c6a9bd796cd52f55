// The application object main() uses: it opens the one window on the page entry, runs the close
// hook when the user closes it, and then returns from run() normally.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "display_fixture.h"
#include "own_process.h"
#include "shell.h"
#include "web_sandbox.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;

// The toplevel showing the loaded page entry, or nullptr.
GtkWindow* loaded_window() {
  GtkWindow* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* it = all; it; it = it->next) {
    GtkWindow* window = GTK_WINDOW(it->data);
    GtkWidget* child = test::find_widget(GTK_WIDGET(window), WEBKIT_TYPE_WEB_VIEW);
    if (!child) continue;
    WebKitWebView* view = WEBKIT_WEB_VIEW(child);
    const char* uri = webkit_web_view_get_uri(view);
    if (uri && std::string(uri) == "veltrano://localhost/" && !webkit_web_view_is_loading(view)) {
      found = window;
    }
  }
  g_list_free(all);
  return found;
}

TEST(DesktopApp, OpensTheWindowAndEndsWhenItIsClosed) {
  std::string pattern = (fs::temp_directory_path() / "vlt-app-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;

  struct Seen {
    int windows = 0;
    int close_requests = 0;
    std::string title;
  } seen;
  DesktopApp app(kIdentity);
  app.on_close_request([&seen] { ++seen.close_requests; });
  // Closes the window the way the user does, once the page has loaded.
  guint closer = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Seen*>(data);
        GtkWindow* window = loaded_window();
        if (!window) return G_SOURCE_CONTINUE;
        ++s->windows;
        s->title = gtk_window_get_title(window);
        gtk_window_close(window);
        return G_SOURCE_REMOVE;
      },
      &seen);

  // As the program does: the sandbox wherever it can start.
  WebSandboxCheck sandbox(std::getenv(kSandboxSettingName));
  ShellOptions options{(root / "data").string(), (root / "cache").string(),
                       (root / "downloads").string(), true, [&sandbox] { return sandbox.decide(); }};
  int status = app.run(kMainWindow, AssetStore::embedded(), options);
  if (seen.windows == 0) g_source_remove(closer);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.windows, 1);
  EXPECT_EQ(seen.title, "Veltrano");
  EXPECT_EQ(seen.close_requests, 1);
  EXPECT_TRUE(fs::exists(root / "data")) << "the page's data folder was not used";
  fs::remove_all(root);
}

TEST(DesktopApp, DefaultFoldersFollowXdgAndTheIdentifier) {
  // GLib reads these once per process, so the check runs where nothing has asked before.
  if (!test::in_own_process({"XDG_DATA_HOME=/tmp/vlt-xdg/data", "XDG_CACHE_HOME=/tmp/vlt-xdg/cache"})) {
    return;
  }
  ShellOptions options = default_shell_options(kIdentity);
  EXPECT_EQ(options.data_dir, "/tmp/vlt-xdg/data/com.orvendal.veltrano");
  EXPECT_EQ(options.cache_dir, "/tmp/vlt-xdg/cache/com.orvendal.veltrano");
  EXPECT_FALSE(options.download_dir.empty());
  EXPECT_TRUE(options.sandbox);
}

}  // namespace
}  // namespace vlt
