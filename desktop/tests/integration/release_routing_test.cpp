// The root page moves itself to the archived release that matches the connected plugin, in the
// real shell. Built against a fixture archive (2.4.14, 2.4.19, 2.4.21, 2.4.24, 2.4.25; the current
// release is packed as 2.4.26 beside them), with a loopback stand-in answering the plugin's `info`.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "display_fixture.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

// One connection at a time, Connection: close. `info` answers the given data record; every other
// read an empty envelope, so the dashboard's own reads do not fail.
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
        body = R"({"ok":true,"data":{}})";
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

// Records, in every page, which addresses the page fetched and whose JSON it finished reading.
constexpr const char* kFetchWatch = R"(
(() => {
  const seen = window.__vltSeen = { fetched: [], parsed: [] };
  const originalFetch = window.fetch;
  window.fetch = function (input, init) {
    seen.fetched.push(new URL(input instanceof Request ? input.url : String(input), location.href).pathname);
    return originalFetch.apply(this, arguments);
  };
  const originalJson = Response.prototype.json;
  Response.prototype.json = function () {
    const path = new URL(this.url).pathname;
    return originalJson.call(this).finally(() => seen.parsed.push(path));
  };
})();)";

class ReleaseRoutingTest : public DisplayTest {
 protected:
  // Opens the root page, stores one site pointing at `site` and reloads, as a returning user.
  void open_with_site(const PluginStandIn& site) {
    open_window();
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(window_->view());
    WebKitUserScript* watch = webkit_user_script_new(
        kFetchWatch, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(content, watch);
    webkit_user_script_unref(watch);
    committed_ = glib::SignalConnection(window_->view(), "load-changed", on_load_changed, this);

    Json sites = Json::array({{{"id", "s1"}, {"label", "Stand-in"}, {"siteUrl", site.base()},
                               {"appUrl", ""}, {"credentials", "YWRtaW46YXBwIHBhc3M="}}});
    JsOutcome stored = js("localStorage.setItem('vlt_sites', " + Json(sites.dump()).dump() +
                          "); localStorage.setItem('vlt_active', 's1'); return true;");
    ASSERT_TRUE(stored.ok) << stored.error;
    webkit_web_view_reload(window_->view());
  }

  // Runs page script until it returns true; false when the time limit passes first.
  bool page_holds(const std::string& condition) {
    return wait_until([&] {
      JsOutcome r = js("try { return !!(" + condition + "); } catch (e) { return false; }");
      return r.ok && r.json == "true";
    });
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_COMMITTED) {
      std::string uri = webkit_web_view_get_uri(view);
      static_cast<ReleaseRoutingTest*>(self)->committed_uris_.push_back(uri);
    }
  }

  void TearDown() override {
    committed_.reset();
    DisplayTest::TearDown();
  }

  std::vector<std::string> committed_uris_;  // after the reload: the root, then each route taken
  glib::SignalConnection committed_;
};

TEST_F(ReleaseRoutingTest, ArchivedBetaReleaseIsOpenedAndStays) {
  PluginStandIn site({{"version", "2.4.21"}, {"channel", "beta"}});
  ASSERT_GT(site.port(), 0);
  open_with_site(site);
  ASSERT_TRUE(page_holds("document.documentElement.dataset.release === '2.4.21'"))
      << "the archived 2.4.21 page never showed";
  EXPECT_STREQ(webkit_web_view_get_uri(window_->view()), "veltrano://localhost/v/2.4.21/beta/");
  // The fixture release has no version check of its own, so nothing can move the window on.
  std::vector<std::string> want = {"veltrano://localhost/", "veltrano://localhost/v/2.4.21/beta/"};
  EXPECT_EQ(committed_uris_, want);
  EXPECT_EQ(site.hits("GET /wp-json/vlt/v1/info"), 1);
}

// The newest bundle is the current release itself, so its own check runs there and must settle.
struct NewestCase {
  const char* version;
  const char* channel;  // nullptr: absent
  const char* target;
} const kNewestCases[] = {
    {"2.4.20", nullptr, "veltrano://localhost/v/2.4.26/stable/"},  // a gap in the archive
    {"3.0.0", "beta", "veltrano://localhost/v/2.4.26/beta/"},     // newer than every bundle
    {"2.4.22", "Beta", "veltrano://localhost/v/2.4.26/stable/"},  // "Beta" is not the beta channel
};

class NewestReleaseTest : public ReleaseRoutingTest,
                          public ::testing::WithParamInterface<NewestCase> {};

TEST_P(NewestReleaseTest, UnknownVersionGoesToTheNewestAndSettlesAfterOneNavigation) {
  const NewestCase& c = GetParam();
  Json info = {{"version", c.version}};
  if (c.channel) info["channel"] = c.channel;
  PluginStandIn site(info);
  ASSERT_GT(site.port(), 0);
  open_with_site(site);

  // In the newest release the check ends by reading the update manifest; the decision to stay
  // or move is taken in the same turn as that request.
  ASSERT_TRUE(page_holds("location.pathname.startsWith('/v/') && "
                         "window.__vltSeen.parsed.includes('/dist/update.json')"))
      << c.version << ": the check never finished in an archived release";
  EXPECT_STREQ(webkit_web_view_get_uri(window_->view()), c.target) << c.version;
  std::vector<std::string> want = {"veltrano://localhost/", c.target};
  EXPECT_EQ(committed_uris_, want) << c.version << ": exactly one navigation";
  EXPECT_EQ(site.hits("GET /wp-json/vlt/v1/info"), 2) << "the archived page checked again";
  JsOutcome badge = js(R"(return { badge: document.getElementById('vlt-plugin-version').textContent,
      banner: document.getElementById('vlt-desktop-update-banner') !== null };)");
  ASSERT_TRUE(badge.ok) << badge.error;
  Json got = Json::parse(badge.json);
  EXPECT_EQ(got["badge"], std::string("v") + c.version);
  EXPECT_EQ(got["banner"], false) << "the store has no update manifest, so no banner";
}

INSTANTIATE_TEST_SUITE_P(Cases, NewestReleaseTest, ::testing::ValuesIn(kNewestCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ReleaseRoutingTest, VersionThatCannotNameAFolderStaysAtTheRoot) {
  PluginStandIn site({{"version", "2.4.21/../../2.4.19"}, {"channel", "beta"}});
  ASSERT_GT(site.port(), 0);
  open_with_site(site);
  // The badge is written just before the routing would start; a refused version stops it there.
  ASSERT_TRUE(page_holds("document.getElementById('vlt-plugin-version').textContent.startsWith('v2.4.21')"));
  JsOutcome seen = js("return window.__vltSeen.fetched.filter((p) => !p.startsWith('/wp-json/'));");
  ASSERT_TRUE(seen.ok) << seen.error;
  EXPECT_EQ(seen.json, "[]") << "no bundle list, folder or manifest was asked for";
  std::vector<std::string> want = {"veltrano://localhost/"};
  EXPECT_EQ(committed_uris_, want);
}

}  // namespace
}  // namespace vlt::test
