// The application object main() uses: it opens the one window on the page entry, runs the close
// hook when the user closes it or the program is told to end, and then returns from run() normally.
#include <gtest/gtest.h>
#include <unistd.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

// What a run of the application saw; `end` is done to the window once its page has loaded.
struct Seen {
  std::function<void(GtkWindow*)> end;
  int windows = 0;
  int close_requests = 0;
  std::string title;
  int status = -1;
  bool data_folder_used = false;
};

Seen run_app(std::function<void(GtkWindow*)> end) {
  std::string pattern = (fs::temp_directory_path() / "vlt-app-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;

  Seen seen;
  seen.end = std::move(end);
  DesktopApp app(kIdentity);
  app.on_close_request([&seen] { ++seen.close_requests; });
  guint ender = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Seen*>(data);
        GtkWindow* window = loaded_window();
        if (!window) return G_SOURCE_CONTINUE;
        ++s->windows;
        s->title = gtk_window_get_title(window);
        s->end(window);
        return G_SOURCE_REMOVE;
      },
      &seen);

  // As the program does: the sandbox wherever it can start.
  WebSandboxCheck sandbox(std::getenv(kSandboxSettingName));
  ShellOptions options{(root / "data").string(), (root / "cache").string(),
                       (root / "downloads").string(), true, [&sandbox] { return sandbox.decide(); }};
  seen.status = app.run(kMainWindow, AssetStore::embedded(), options);
  if (seen.windows == 0) g_source_remove(ender);
  seen.data_folder_used = fs::exists(root / "data");
  fs::remove_all(root);
  return seen;
}

TEST(DesktopApp, OpensTheWindowAndEndsWhenItIsClosed) {
  Seen seen = run_app([](GtkWindow* window) { gtk_window_close(window); });  // as the user does
  EXPECT_EQ(seen.status, 0);
  EXPECT_EQ(seen.windows, 1);
  EXPECT_EQ(seen.title, "Veltrano");
  EXPECT_EQ(seen.close_requests, 1);
  EXPECT_TRUE(seen.data_folder_used) << "the page's data folder was not used";
}

// Logging out, `kill` and Ctrl+C: the window closes as the user closes it (the close hook stops a
// model server the program started) and the program ends normally instead of dying on the signal.
class DesktopAppEndSignal : public testing::TestWithParam<int> {};

TEST_P(DesktopAppEndSignal, ClosesTheWindowAsTheUserDoes) {
  const int signal_number = GetParam();
  Seen seen = run_app([signal_number](GtkWindow*) { kill(getpid(), signal_number); });
  EXPECT_EQ(seen.status, 0);
  EXPECT_EQ(seen.windows, 1);
  EXPECT_EQ(seen.close_requests, 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopAppEndSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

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
