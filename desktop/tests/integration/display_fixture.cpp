/*
 * Puts a real GTK window and web view under a test and drives them from the test's own thread. The
 * folders and web context come first, the window is built on that context, and page script and
 * closing then act on the window. No main loop runs in the background: signal handlers and script
 * callbacks record what happened, and wait_until() turns the loop until the record meets a
 * condition. A test that blocks in any other way therefore holds up the page's callbacks too.
 */
#include "display_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "web_sandbox.h"

namespace vlt::test {

namespace fs = std::filesystem;

void DisplayTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "vlt-display-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the real folder's path.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  prepare(pattern, false);
}

void DisplayTest::prepare(const fs::path& root, bool keep) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "display tests need a display (xvfb-run)";
  root_ = root;
  keep_root_ = keep;
  data_dir_ = root_ / "data";
  cache_dir_ = root_ / "cache";
  download_dir_ = root_ / "downloads";
  fs::create_directories(download_dir_);
  // As the program does: the sandbox wherever it can start, so the tests also run where it cannot.
  sandbox_ = WebSandboxCheck(std::getenv(kSandboxSettingName)).decide().enabled;
  context_ = std::make_unique<WebContext>(
      AssetStore::embedded(),
      ContextOptions{data_dir_.string(), cache_dir_.string(), download_dir_.string(), sandbox_});
}

// The signal connections go first, so closing down the window cannot call back into the fixture.
// The window goes before the context it was built on.
void DisplayTest::TearDown() {
  end_page_watch();
  load_changed_.reset();
  destroyed_.reset();
  window_.reset();
  context_.reset();
  // Let the view's last callbacks run before the folders go.
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  // With an error code, a failed removal does not throw out of TearDown.
  std::error_code ec;
  if (!keep_root_) fs::remove_all(root_, ec);
}

void DisplayTest::open_window(std::shared_ptr<const Bridge> bridge,
                              std::function<void()> on_close_request) {
  MainWindowSetup setup;
  setup.bridge = std::move(bridge);
  setup.on_close_request = std::move(on_close_request);
  setup.background = background_;
  setup.open_external = [this](const std::string& uri) { opened_.push_back(uri); };
  // The thread that opens the window is remembered, and each answer is compared with it. An answer
  // may come on another thread, which is why both counters are atomic.
  setup.on_bridge_settled = [this, ui = std::this_thread::get_id()](const std::string&, bool) {
    ++settled_;
    if (std::this_thread::get_id() != ui) ++settled_elsewhere_;
  };
  window_ = std::make_unique<MainWindow>(context_->get(), AssetStore::embedded(), std::move(setup));
  // Both signals are connected, and before_open() has run, before open() starts the load;
  // connected later, they could miss the events that wait_until() depends on.
  load_changed_ = glib::SignalConnection(window_->view(), "load-changed", on_load_changed, this);
  destroyed_ = glib::SignalConnection(window_->window(), "destroy", on_destroy, this);
  before_open(window_->view());
  window_->open();
  ASSERT_TRUE(wait_until([this] { return loads_finished_ > 0; })) << "the page never loaded";
}

// The script is injected at document start, so a watch set up in before_open() also covers the
// first page. The manager is kept by reference and the handler by name because end_page_watch()
// needs both to unregister.
void DisplayTest::watch_page(WebKitWebView* view, const char* script, const std::string& handler,
                             std::function<void(const Json&)> on_message) {
  watched_manager_ = glib::ref(webkit_web_view_get_user_content_manager(view));
  watched_handler_ = handler;
  on_page_message_ = std::move(on_message);
  WebKitUserScript* user_script = webkit_user_script_new(script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(watched_manager_.get(), user_script);
  webkit_user_script_unref(user_script);
  webkit_user_content_manager_register_script_message_handler(watched_manager_.get(), handler.c_str());
  page_message_ = glib::SignalConnection(watched_manager_.get(), ("script-message-received::" + handler).c_str(),
                                         on_page_message, this);
}

void DisplayTest::on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  glib::chars_ptr text(jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0));
  // Parsing with exceptions off turns bad or missing text into a discarded value, which is not an
  // object and so is dropped below.
  Json message = Json::parse(text ? text.get() : "", nullptr, false);
  if (message.is_object()) static_cast<DisplayTest*>(self)->on_page_message_(message);
}

void DisplayTest::end_page_watch() {
  page_message_.reset();
  if (watched_manager_) {
    webkit_user_content_manager_unregister_script_message_handler(watched_manager_.get(), watched_handler_.c_str());
  }
  watched_manager_.reset();
}

void DisplayTest::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED) ++static_cast<DisplayTest*>(self)->loads_finished_;
}

void DisplayTest::on_destroy(GtkWidget*, gpointer self) {
  static_cast<DisplayTest*>(self)->window_destroyed_ = true;
}

// The condition is tested before the loop turns, so one that already holds returns at once, and
// again after each turn. Each turn blocks until something happens, at most about 20 ms because of
// the tick.
bool DisplayTest::wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // A periodic wake-up so the deadline is noticed even when nothing else happens.
  guint tick = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool met = done();
  while (!met && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    met = done();
  }
  g_source_remove(tick);
  return met;
}

// The body becomes an async function, so it may use await and must return its result. If the wait
// runs out, the test is marked failed and the copy returned still has ok false.
JsOutcome DisplayTest::js(const std::string& body) {
  // Shared with the callback: a call that outlives its wait still has somewhere to write.
  auto outcome = std::make_shared<JsOutcome>();
  webkit_web_view_call_async_javascript_function(
      window_->view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        // Takes back the heap-allocated shared_ptr passed as user data, so it is freed on every
        // path out of the callback.
        std::unique_ptr<std::shared_ptr<JsOutcome>> holder(static_cast<std::shared_ptr<JsOutcome>*>(data));
        JsOutcome& out = **holder;
        GError* raw = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, &raw);
        glib::error_ptr error(raw);
        glib::object_ptr<JSCValue> owned(value);
        out.settled = true;
        if (!value) {
          out.error = error ? error->message : "no value";
          return;
        }
        out.ok = true;
        // Both undefined and null end up as the text "null", so a caller cannot tell them apart.
        glib::chars_ptr text(jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0));
        out.json = text ? text.get() : "null";
      },
      new std::shared_ptr<JsOutcome>(outcome));
  EXPECT_TRUE(wait_until([&] { return outcome->settled; })) << "script never settled: " << body;
  return *outcome;
}

void DisplayTest::close_window() {
  // The close is carried out by the main loop, so the window is still there when this call
  // returns; on_destroy() sets the flag awaited next.
  gtk_window_close(window_->window());
  ASSERT_TRUE(wait_until([this] { return window_destroyed_; })) << "the window did not close";
}

// Depth-first search. gtk_container_forall cannot be stopped early, so once a match is found the
// remaining children are visited but skipped, which keeps the first match.
GtkWidget* find_widget(GtkWidget* root, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(root, type)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  struct Search {
    GType type;
    GtkWidget* found = nullptr;
  } search{type};
  gtk_container_forall(
      GTK_CONTAINER(root),
      [](GtkWidget* child, gpointer data) {
        auto* s = static_cast<Search*>(data);
        if (!s->found) s->found = find_widget(child, s->type);
      },
      &search);
  return search.found;
}

const char* const kPageUntil = R"js(
  const until = async (check, what) => {
    for (let i = 0; i < 3000; i++) {
      const value = check();
      if (value) return value;
      await new Promise((r) => setTimeout(r, 20));
    }
    throw new Error('gave up waiting for ' + what);
  };
)js";

std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int free_loopback_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel to pick a free port; getsockname then reads which one it chose. The
  // socket is closed before returning so that the caller's server can bind the port.
  address.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The probe is a real connection, so the server sees a client that connects and leaves without
// sending anything.
bool port_open(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool open = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return open;
}

}  // namespace vlt::test
