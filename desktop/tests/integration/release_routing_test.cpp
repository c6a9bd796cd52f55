// The root page moves itself to the archived release that matches the connected plugin, in the
// real shell. Built against a fixture archive (2.4.14, 2.4.19, 2.4.21, 2.4.24, 2.4.25; the current
// release is packed as 2.4.26 beside them), with a loopback stand-in answering the plugin's `info`.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "display_fixture.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

// One connection at a time, Connection: close. `info` answers the given data record; everything
// else is 404, which also ends the account sync before it could ask the user anything.
class PluginStandIn {
 public:
  explicit PluginStandIn(Json info) : info_(std::move(info)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 16) != 0) return;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~PluginStandIn() {
    shutdown(fd_, SHUT_RDWR);  // wakes accept()
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int hits(const std::string& request_line) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& r : requests_) n += r == request_line;
    return n;
  }

 private:
  void serve() {
    for (;;) {
      int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
      }
      std::string line = head.substr(0, head.find("\r\n"));
      line = line.substr(0, line.rfind(' '));  // "GET /path?query"
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(line);
      }
      std::string body;
      std::string status = "200 OK";
      if (line.starts_with("OPTIONS ")) {
        status = "204 No Content";
      } else if (line.starts_with("GET /wp-json/vlt/v1/info")) {
        body = Json{{"ok", true}, {"data", info_}}.dump();
      } else {
        status = "404 Not Found";
        body = R"({"code":"rest_no_route"})";
      }
      std::string answer = "HTTP/1.1 " + status +
                           "\r\nAccess-Control-Allow-Origin: *"
                           "\r\nAccess-Control-Allow-Headers: Authorization, Accept, X-WP-Nonce, Content-Type"
                           "\r\nAccess-Control-Allow-Methods: GET, POST, OPTIONS"
                           "\r\nContent-Type: application/json\r\nConnection: close"
                           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
      send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  Json info_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// Tells the test, from every page, which addresses the page fetched and whose JSON it finished
// reading (after the page's own handlers of that answer have run).
constexpr const char* kFetchWatch = R"(
(() => {
  const tell = (kind, url) => window.webkit.messageHandlers.vltSeen.postMessage(
      { kind, path: new URL(url, location.href).pathname, page: location.pathname });
  const originalFetch = window.fetch;
  window.fetch = function (input, init) {
    tell('fetch', input instanceof Request ? input.url : String(input));
    return originalFetch.apply(this, arguments);
  };
  const originalJson = Response.prototype.json;
  Response.prototype.json = function () {
    const url = this.url;
    const parsed = originalJson.call(this);
    parsed.then(() => setTimeout(() => tell('parsed', url)), () => setTimeout(() => tell('parsed', url)));
    return parsed;
  };
})();)";

struct Seen {
  std::string kind, path, page;
  bool operator==(const Seen&) const = default;
};

class ReleaseRoutingTest : public DisplayTest {
 protected:
  // Opens the root page, stores one site pointing at `site` and reloads, as a returning user.
  void open_with_site(const PluginStandIn& site) {
    open_window();
    watch_page(window_->view(), kFetchWatch, "vltSeen", [this](const Json& e) {
      seen_.push_back({e.value("kind", ""), e.value("path", ""), e.value("page", "")});
    });
    committed_ = glib::SignalConnection(window_->view(), "load-changed", on_load_changed, this);
    // A modal dialog would hold the page's script; record it and answer for the user.
    dialog_ = glib::SignalConnection(window_->view(), "script-dialog", on_dialog, this);

    Json sites = Json::array({{{"id", "s1"}, {"label", "Stand-in"}, {"siteUrl", site.base()},
                               {"appUrl", ""}, {"credentials", "YWRtaW46YXBwIHBhc3M="}}});
    JsOutcome stored = js("localStorage.setItem('vlt_sites', " + Json(sites.dump()).dump() +
                          "); localStorage.setItem('vlt_active', 's1'); return true;");
    ASSERT_TRUE(stored.ok) << stored.error;
    webkit_web_view_reload(window_->view());
  }

  bool saw(const Seen& event) const {
    return std::find(seen_.begin(), seen_.end(), event) != seen_.end();
  }
  std::vector<std::string> fetched_on(const std::string& page) const {
    std::vector<std::string> paths;
    for (const auto& e : seen_) {
      if (e.kind == "fetch" && e.page == page) paths.push_back(e.path);
    }
    return paths;
  }

  static gboolean on_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
    static_cast<ReleaseRoutingTest*>(self)->dialogs_.push_back(webkit_script_dialog_get_message(dialog));
    return TRUE;
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* test = static_cast<ReleaseRoutingTest*>(self);
    if (event == WEBKIT_LOAD_COMMITTED) test->committed_uris_.push_back(webkit_web_view_get_uri(view));
    if (event == WEBKIT_LOAD_FINISHED) test->finished_uris_.push_back(webkit_web_view_get_uri(view));
  }

  void TearDown() override {
    EXPECT_TRUE(dialogs_.empty()) << "the page asked: " << dialogs_.front();
    dialog_.reset();
    committed_.reset();
    DisplayTest::TearDown();
  }

  std::vector<std::string> committed_uris_;  // after the reload: the root, then each route taken
  std::vector<std::string> finished_uris_;
  std::vector<Seen> seen_;
  std::vector<std::string> dialogs_;
  glib::SignalConnection committed_;
  glib::SignalConnection dialog_;
};

TEST_F(ReleaseRoutingTest, ArchivedBetaReleaseIsOpenedAndStays) {
  PluginStandIn site({{"version", "2.4.21"}, {"channel", "beta"}});
  ASSERT_GT(site.port(), 0);
  open_with_site(site);
  const std::string target = "veltrano://localhost/v/2.4.21/beta/";
  ASSERT_TRUE(wait_until([&] {
    return std::find(finished_uris_.begin(), finished_uris_.end(), target) != finished_uris_.end();
  })) << "the archived 2.4.21 page never loaded";
  JsOutcome release = js("return document.documentElement.dataset.release;");
  ASSERT_TRUE(release.ok) << release.error;
  EXPECT_EQ(release.json, "\"2.4.21\"") << "the archived page itself, not the root entry";
  // The fixture release has no version check of its own, so nothing moves the window on.
  std::vector<std::string> want = {"veltrano://localhost/", target};
  EXPECT_EQ(committed_uris_, want);
  EXPECT_EQ(site.hits("GET /wp-json/vlt/v1/info"), 1);
  std::vector<std::string> routing = {"/same-build.json", "/versions-beta.json", "/v/2.4.21/beta/index.html"};
  std::vector<std::string> root_fetches;
  for (const auto& p : fetched_on("/")) {
    if (!p.starts_with("/wp-json/")) root_fetches.push_back(p);
  }
  EXPECT_EQ(root_fetches, routing) << "the running build's folders, the bundle list, then the folder check";
}

// The newest bundle holds the running build itself: the root page takes its address and settles there
// without loading the same files again.
struct NewestCase {
  const char* name;
  const char* version;
  const char* channel;  // nullptr: absent
  const char* folder;
} const kNewestCases[] = {
    {"GapInTheArchive", "2.4.20", nullptr, "/v/2.4.26/stable/"},
    {"NewerThanEveryBundle", "3.0.0", "beta", "/v/2.4.26/beta/"},
    {"CapitalBetaIsStable", "2.4.22", "Beta", "/v/2.4.26/stable/"},
};

void PrintTo(const NewestCase& c, std::ostream* os) {
  *os << c.version << " channel " << (c.channel ? c.channel : "(none)");
}

class NewestReleaseTest : public ReleaseRoutingTest,
                          public ::testing::WithParamInterface<NewestCase> {};

TEST_P(NewestReleaseTest, UnknownVersionGoesToTheNewestWithoutASecondLoad) {
  const NewestCase& c = GetParam();
  Json info = {{"version", c.version}};
  if (c.channel) info["channel"] = c.channel;
  PluginStandIn site(info);
  ASSERT_GT(site.port(), 0);
  open_with_site(site);

  // In the newest release the check ends by reading the update manifest; the decision to stay or
  // move was taken in the same turn as that request.
  const std::string folder = c.folder;
  ASSERT_TRUE(wait_until([&] { return saw({"parsed", "/dist/update.json", folder}); }))
      << c.version << ": the check never finished in the newest release";
  JsOutcome page = js(R"(return { badge: document.getElementById('vlt-plugin-version').textContent,
      banner: document.getElementById('vlt-desktop-update-banner') !== null, path: location.pathname };)");
  ASSERT_TRUE(page.ok) << page.error;
  std::vector<std::string> want = {"veltrano://localhost/"};
  EXPECT_EQ(committed_uris_, want) << c.version << ": no second load of the running build";
  EXPECT_EQ(site.hits("GET /wp-json/vlt/v1/info"), 1) << "the plugin was asked again";
  Json got = Json::parse(page.json);
  EXPECT_EQ(got["badge"], std::string("v") + c.version);
  EXPECT_EQ(got["path"], folder) << "the folder's address, taken without a load";
  EXPECT_EQ(got["banner"], false) << "the store has no update manifest, so no banner";
}

INSTANTIATE_TEST_SUITE_P(Cases, NewestReleaseTest, ::testing::ValuesIn(kNewestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReleaseRoutingTest, VersionThatCannotNameAFolderStaysAtTheRoot) {
  PluginStandIn site({{"version", "2.4.21/../../2.4.19"}, {"channel", "beta"}});
  ASSERT_GT(site.port(), 0);
  open_with_site(site);
  // Routing would start in the same turn as the badge is written, right after `info` is read.
  ASSERT_TRUE(wait_until([&] { return saw({"parsed", "/wp-json/vlt/v1/info", "/"}); }));
  JsOutcome badge = js("return document.getElementById('vlt-plugin-version').textContent;");
  ASSERT_TRUE(badge.ok) << badge.error;
  EXPECT_EQ(badge.json, "\"v2.4.21/../../2.4.19\"");
  for (const auto& p : fetched_on("/")) {
    EXPECT_TRUE(p.starts_with("/wp-json/")) << "asked for " << p;
  }
  std::vector<std::string> want = {"veltrano://localhost/"};
  EXPECT_EQ(committed_uris_, want);
}

}  // namespace
}  // namespace vlt::test
