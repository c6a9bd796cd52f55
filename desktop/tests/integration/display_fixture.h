// A real window and web view under Xvfb, on temporary data, cache and download folders. Waits are
// for conditions (page loaded, promise settled, file written), never fixed sleeps.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge.h"
#include "main_window.h"
#include "web_context.h"

namespace vlt::test {

// The outcome of page script: the settled value as JSON text, or the rejection as text.
struct JsOutcome {
  bool settled = false;
  bool ok = false;
  std::string json;   // when ok ("null" for undefined)
  std::string error;  // when !ok
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // SetUp's work on folders under `root`; with `keep` they outlive the test (another process of the
  // same test goes on with them).
  void prepare(const std::filesystem::path& root, bool keep);

  // Opens the main window on the page entry and waits until the page has loaded.
  void open_window(std::shared_ptr<const Bridge> bridge = std::make_shared<const Bridge>(),
                   std::function<void()> on_close_request = {});
  // Runs the main loop until `done` holds; false when `limit` passes first.
  bool wait_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Runs `body` as an async function in the page and waits for it to settle.
  JsOutcome js(const std::string& body);
  // Closes the window the way the user does and waits until it is gone.
  void close_window();
  // Runs `script` at the start of every document of `view` and hands what it posts to
  // window.webkit.messageHandlers[`handler`] to `on_message`, as JSON (anything but an object is
  // dropped). One watch per test; it ends with the test.
  void watch_page(WebKitWebView* view, const char* script, const std::string& handler,
                  std::function<void(const Json&)> on_message);

  std::filesystem::path root_, data_dir_, cache_dir_, download_dir_;
  bool keep_root_ = false;
  bool sandbox_ = true;  // whether the web processes run in the sandbox
  std::string background_;  // the window's colour until the page paints ("#rrggbb"); empty: GTK's
  std::unique_ptr<WebContext> context_;
  std::unique_ptr<MainWindow> window_;
  // Runs once the window's web view exists and before it loads the page (user scripts, signals).
  virtual void before_open(WebKitWebView*) {}

  std::vector<std::string> opened_;  // addresses handed to the browser
  std::atomic<int> settled_ = 0;           // bridge calls answered
  std::atomic<int> settled_elsewhere_ = 0;  // of those, answered off the window's thread
  int loads_finished_ = 0;
  bool window_destroyed_ = false;

 private:
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  void end_page_watch();
  glib::SignalConnection load_changed_;
  glib::SignalConnection destroyed_;
  glib::object_ptr<WebKitUserContentManager> watched_manager_;
  std::string watched_handler_;
  std::function<void(const Json&)> on_page_message_;
  glib::SignalConnection page_message_;
};

// The first widget of `type` in the tree under `root` (itself included, internal children too).
GtkWidget* find_widget(GtkWidget* root, GType type);

// Page script defining `until(check, what)`: resolves with check()'s first truthy value, looked at
// every 20 ms; rejects after 60 s naming `what`. Put it before a js() body that waits.
extern const char* const kPageUntil;

// An environment variable's value; "" when it is not set.
std::string env_or_empty(const char* name);

// A loopback port with nothing listening on it (bound, read, released).
int free_loopback_port();
// Whether something accepts connections on 127.0.0.1:`port`.
bool port_open(int port);

}  // namespace vlt::test
