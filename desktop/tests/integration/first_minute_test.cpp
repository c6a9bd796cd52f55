// A returning user's first minute in the real shell, with GNOME Keyring on a private bus and the
// stand-in site: one start adds the site through the page (its password goes to the keyring, its
// figures to storage); the next start is watched frame by frame. The welcome screen never shows, a
// click on Pages at the first figures is still Pages three seconds later, and the page loads once
// when the plugin's version is the running build, twice (keeping the view) for another release.
// Built against an asset table whose archive holds 2.4.27 (a release older than the running one is
// never opened while passwords are in the keyring): a copy of this page with one file more,
// so it is another release to the packer.
#include <chrono>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "demo_site.h"
#include "display_fixture.h"
#include "keyring_session.h"
#include "own_process.h"
#include "secret_commands.h"
#include "keyring_store.h"
#include "storage_scan.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kStart = "VLT_FIRST_MINUTE_START";
constexpr const char* kRoot = "VLT_FIRST_MINUTE_ROOT";
constexpr const char* kSiteUrl = "VLT_FIRST_MINUTE_URL";
constexpr const char* kSitePassword = "VLT_FIRST_MINUTE_PASSWORD";
constexpr const char* kSiteOtp = "VLT_FIRST_MINUTE_OTP";

const auto env = env_or_empty;

// In every document from its start: each frame tells the test whether the welcome screen (or its
// install block) is on screen, whether the Overview's figures are, which view is active and where
// the page is. At the first figures of the launch it clicks Pages, as a user would.
constexpr const char* kWatch = R"js(
(() => {
  const shown = (el) => !!el && el.getClientRects().length > 0;
  const post = (m) => window.webkit.messageHandlers.vltFirst.postMessage(m);
  const look = () => {
    const welcome = shown(document.getElementById('vlt-login')) || shown(document.getElementById('vlt-welcome-install'));
    const figures = shown(document.querySelector('#vlt-view-overview .vlt-kpi-value'));
    const app = shown(document.getElementById('vlt-app'));
    const link = document.querySelector('.vlt-nav-link.vlt-active');
    let clicked = false;
    if (figures && sessionStorage.getItem('vlt_watch_clicked') === null) {
      sessionStorage.setItem('vlt_watch_clicked', '1');
      document.querySelector('.vlt-nav-link[data-view="pages"]').click();
      clicked = true;
    }
    post({ welcome, app, figures, clicked, view: link ? link.dataset.view : '', path: location.pathname });
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();)js";

struct Sample {
  bool welcome = false, app = false, figures = false, clicked = false;
  std::string view, path;
};

class FirstMinuteTest : public DisplayTest {
 protected:
  void SetUp() override {}  // the program starts in the fresh processes only

  void TearDown() override {
    committed_.reset();
    dialog_.reset();
    DisplayTest::TearDown();
    if (!shared_.empty() && env(kStart).empty()) {
      std::error_code ec;
      fs::remove_all(shared_, ec);
    }
  }

  // This process: the bus and keyring, the folders, the site reporting `version`; then the two starts.
  void run(const std::string& version) {
    KeyringSession session(KeyringSetup::unlocked_keyring);
    std::string pattern = (fs::temp_directory_path() / "vlt-first-minute-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    shared_ = pattern;
    DemoSite site(version);
    for (const char* start : {"seed", "watch"}) {
      in_own_process({std::string(kStart) + "=" + start, std::string(kRoot) + "=" + shared_.string(),
                      std::string(kSiteUrl) + "=" + site.url, std::string(kSitePassword) + "=" + site.password,
                      std::string(kSiteOtp) + "=" + site.otp});
    }
  }

  void start_program(bool watched) {
    watched_ = watched;
    prepare(env(kRoot), true);
    auto bridge = std::make_shared<Bridge>();
    register_secret_commands(*bridge, std::make_shared<KeyringStore>());
    open_window(bridge);
  }

  void before_open(WebKitWebView* view) override {
    committed_ = glib::SignalConnection(view, "load-changed", on_load_changed, this);
    // The account sync's questions would hold the page: answered for the user, and counted.
    dialog_ = glib::SignalConnection(view, "script-dialog", on_dialog, this);
    if (watched_) watch_page(view, kWatch, "vltFirst", [this](const Json& m) { on_sample(m); });
  }

  // The first start: the site added through the page's form, until its password is in the keyring
  // and its figures are in the storage files. The page may move to another release meanwhile, so
  // the stored state is asked for in short calls.
  void seed() {
    start_program(false);
    std::string set = "const set = (id, v) => { document.getElementById(id).value = v; };\n";
    JsOutcome added = js(std::string(kPageUntil) + set +
        "document.getElementById('vlt-get-started-btn').click();\n"
        "set('vlt-add-site-url', " + Json(env(kSiteUrl)).dump() + ");\n" +
        "set('vlt-add-otp', " + Json(env(kSiteOtp)).dump() + ");\n" +
        "document.getElementById('vlt-add-verify-btn').click();\n"
        "await until(() => !document.getElementById('vlt-add-step-2').hidden, 'the second step');\n"
        "set('vlt-add-app-pass', " + Json(env(kSitePassword)).dump() + ");\n" +
        "document.getElementById('vlt-add-confirm-btn').click();\n"
        "return true;");
    ASSERT_TRUE(added.ok) << added.error;
    EXPECT_TRUE(wait_until([&] {
      JsOutcome stored = js(
          "return (localStorage.getItem('vlt_sites') || '').includes('\"credentialsIn\":\"keyring\"') &&"
          " Object.keys(localStorage).some((k) => k.endsWith('/overview?period=30d'));");
      return stored.ok && stored.json == "true";
    })) << "the site and its figures were never stored";
    for (const char* text : {"credentialsIn", "overview?period=30d"}) {
      EXPECT_TRUE(wait_until([&] { return !scan::files_holding(data_dir_, text).empty(); }))
          << text << " never reached the storage files";
    }
  }

  // The second start, watched: returns once the click was made, the page is at `final_path`, and
  // three seconds have passed since the click (what the user sees then is the point of the test).
  void watch(const std::string& final_path) {
    start_program(true);
    ASSERT_TRUE(wait_until([&] { return clicked_at_.has_value(); })) << "the figures never showed";
    ASSERT_TRUE(wait_until([&] {
      return !samples_.empty() && samples_.back().path == final_path && Clock::now() >= *clicked_at_ + std::chrono::seconds(3);
    })) << "the page never reached " << final_path;
  }

  void on_sample(const Json& m) {
    Sample s{m.value("welcome", false), m.value("app", false), m.value("figures", false), m.value("clicked", false),
             m.value("view", ""), m.value("path", "")};
    if (s.clicked && !clicked_at_) clicked_at_ = Clock::now();
    samples_.push_back(s);
  }

  static gboolean on_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer self) {
    ++static_cast<FirstMinuteTest*>(self)->dialogs_;
    return TRUE;
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_COMMITTED) {
      static_cast<FirstMinuteTest*>(self)->committed_uris_.push_back(webkit_web_view_get_uri(view));
    }
  }

  // What was seen after the click: every frame showing the dashboard shows Pages.
  std::size_t samples_off_pages_after_click() const {
    bool after = false;
    std::size_t off = 0;
    for (const auto& s : samples_) {
      after = after || s.clicked;
      if (after && !s.clicked && s.app && s.view != "pages") ++off;
    }
    return off;
  }
  std::size_t welcome_samples() const {
    std::size_t n = 0;
    for (const auto& s : samples_) n += s.welcome;
    return n;
  }

  fs::path shared_;
  bool watched_ = false;
  std::optional<Clock::time_point> clicked_at_;
  std::vector<Sample> samples_;
  std::vector<std::string> committed_uris_;
  glib::SignalConnection committed_;
  glib::SignalConnection dialog_;
  int dialogs_ = 0;
};

TEST_F(FirstMinuteTest, PluginOnTheRunningBuildOneLoadAndTheClickStays) {
  const std::string start = env(kStart);
  if (start == "seed") return seed();
  if (start == "watch") {
    watch("/v/2.4.26/stable/");
    EXPECT_EQ(welcome_samples(), 0u) << "the welcome screen showed during start-up";
    EXPECT_EQ(samples_off_pages_after_click(), 0u) << "the view left Pages after the click";
    EXPECT_EQ(samples_.back().view, "pages");
    std::vector<std::string> want = {"veltrano://localhost/"};
    EXPECT_EQ(committed_uris_, want) << "the running build was loaded again";
    JsOutcome where = js("return [location.pathname, document.getElementById('vlt-plugin-version').textContent];");
    EXPECT_EQ(where.json, R"(["/v/2.4.26/stable/","v2.4.26"])");
    return;
  }
  run("2.4.26");
}

TEST_F(FirstMinuteTest, PluginOnAnotherReleaseTwoLoadsAndTheViewKept) {
  const std::string start = env(kStart);
  if (start == "seed") return seed();
  if (start == "watch") {
    watch("/v/2.4.27/stable/");
    EXPECT_EQ(welcome_samples(), 0u) << "the welcome screen showed during start-up";
    EXPECT_EQ(samples_off_pages_after_click(), 0u) << "the view left Pages after the click";
    EXPECT_EQ(samples_.back().view, "pages");
    std::vector<std::string> want = {"veltrano://localhost/", "veltrano://localhost/v/2.4.27/stable/"};
    EXPECT_EQ(committed_uris_, want);
    return;
  }
  run("2.4.27");
}

}  // namespace
}  // namespace vlt::test
