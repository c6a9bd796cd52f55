// The page's secrets in the real shell, against the stand-in site and a real Secret Service (GNOME
// Keyring on a private bus): after a site is added through the page the web view's storage files
// hold no password and the keyring does; a restart still reads the site; a record stored with the
// password inside (by a start without a keyring) moves to the keyring at the next start; without a
// Secret Service the page keeps the password itself, connects and says so.
// Each program start runs in a fresh process of this test on folders it shares with the others; this
// process holds the bus, the keyring and the site, and looks at the folders between starts.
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

constexpr const char* kNotice =
    "Your site passwords and AI key are stored unencrypted on this computer, because no keyring is available.";

// What the fresh process is told: which start it is, where the folders are, and the site.
constexpr const char* kStart = "VLT_KEYRING_PAGE_START";
constexpr const char* kRoot = "VLT_KEYRING_PAGE_ROOT";
constexpr const char* kSiteUrl = "VLT_KEYRING_PAGE_URL";
constexpr const char* kSiteUser = "VLT_KEYRING_PAGE_USER";
constexpr const char* kSitePassword = "VLT_KEYRING_PAGE_PASSWORD";
constexpr const char* kSiteOtp = "VLT_KEYRING_PAGE_OTP";

const auto env = env_or_empty;

// Base64 of "user:password", as the page sends and stores it.
std::string basic_credentials(const std::string& user, const std::string& password) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string in = user + ":" + password, out;
  for (size_t i = 0; i < in.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < in.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

// Page script helpers beside `until`: the account sync's questions answered yes, so no dialog
// waits for a user.
constexpr const char* kPagePrelude = R"js(
  window.confirm = () => true;
  const figures = () => document.querySelectorAll('#vlt-view-overview .vlt-kpi-grid .vlt-kpi-value').length;
  const storedList = () => localStorage.getItem('vlt_sites') || '';
)js";

class KeyringPageTest : public DisplayTest {
 protected:
  void SetUp() override {}  // the program starts in the fresh processes only

  // This process: the folders, then the site. The bus comes from the test.
  void prepare_run() {
    std::string pattern = (fs::temp_directory_path() / "vlt-keyring-page-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    shared_ = pattern;
    site_ = std::make_unique<DemoSite>();
    credentials_ = basic_credentials(site_->user, site_->password);
  }
  void TearDown() override {
    DisplayTest::TearDown();
    if (!shared_.empty() && env(kStart).empty()) {
      std::error_code ec;
      fs::remove_all(shared_, ec);
    }
  }

  // One start of the program, in a fresh process, on the shared folders.
  void run_start(const std::string& name) {
    in_own_process({std::string(kStart) + "=" + name, std::string(kRoot) + "=" + shared_.string(),
                    std::string(kSiteUrl) + "=" + site_->url, std::string(kSiteUser) + "=" + site_->user,
                    std::string(kSitePassword) + "=" + site_->password, std::string(kSiteOtp) + "=" + site_->otp});
  }

  // In the fresh process: the program's window with its keyring commands on the bus it inherited.
  void start_program() {
    prepare(env(kRoot), true);
    auto bridge = std::make_shared<Bridge>();
    register_secret_commands(*bridge, std::make_shared<KeyringStore>());
    open_window(bridge);
  }

  // Runs page script after the helpers; the settled value as JSON text.
  std::string page(const std::string& body) {
    JsOutcome run = js(std::string(kPageUntil) + kPagePrelude + body);
    EXPECT_TRUE(run.ok) << run.error;
    return run.json;
  }

  // The add-site form filled as a user does, from the welcome screen, until the Overview's figures show.
  void add_site_through_page() {
    std::string set = "const set = (id, v) => { document.getElementById(id).value = v; };\n";
    page(set + "document.getElementById('vlt-get-started-btn').click();\n" +
         "set('vlt-add-site-url', " + Json(env(kSiteUrl)).dump() + ");\n" +
         "set('vlt-add-otp', " + Json(env(kSiteOtp)).dump() + ");\n" +
         "document.getElementById('vlt-add-verify-btn').click();\n"
         "await until(() => !document.getElementById('vlt-add-step-2').hidden, 'the code to be taken');\n"
         "set('vlt-add-app-pass', " + Json(env(kSitePassword)).dump() + ");\n" +
         "document.getElementById('vlt-add-confirm-btn').click();\n"
         "return await until(figures, 'the Overview figures');");
  }

  // Local storage is written to disk a little after the page writes it: waits for `text` there.
  void wait_for_storage_files(const std::string& text) {
    EXPECT_TRUE(wait_until([&] { return !scan::files_holding(data_dir_, text).empty(); }))
        << "\"" << text << "\" never reached the storage files";
  }

  // What `scan` finds of the password, alone or in the credentials, in the storage folder.
  using Scan = std::vector<std::string> (*)(const fs::path&, const std::string&);
  std::vector<std::string> holding_secret(Scan scan) const {
    auto found = scan(shared_ / "data", site_->password);
    for (auto& f : scan(shared_ / "data", credentials_)) found.push_back(f);
    return found;
  }
  std::vector<std::string> files_holding_secret() const { return holding_secret(scan::files_holding); }
  std::vector<std::string> items_holding_secret() const { return holding_secret(scan::stored_items_holding); }

  fs::path shared_;
  std::unique_ptr<DemoSite> site_;
  std::string credentials_;
};

TEST_F(KeyringPageTest, AnAddedSiteKeepsItsPasswordInTheKeyringAndStillReadsAfterARestart) {
  const std::string start = env(kStart);
  if (start == "add") {
    start_program();
    add_site_through_page();
    page("return await until(() => storedList().includes('\"credentialsIn\":\"keyring\"'), 'the list stored');");
    wait_for_storage_files("credentialsIn");
    return;
  }
  if (start == "restart") {
    start_program();
    page("return await until(figures, 'the Overview figures');");
    EXPECT_EQ(page("return document.getElementById('vlt-login').hidden;"), "true");
    return;
  }

  KeyringSession session(KeyringSetup::unlocked_keyring);
  prepare_run();
  run_start("add");
  EXPECT_EQ(files_holding_secret(), std::vector<std::string>{}) << "the password reached the storage files";
  std::string found = session.secret_tool({"search", "--all", "kind", "site"});
  EXPECT_NE(found.find("schema = com.orvendal.veltrano"), std::string::npos) << found;
  EXPECT_NE(found.find("secret = " + credentials_), std::string::npos) << found;

  run_start("restart");
  EXPECT_EQ(files_holding_secret(), std::vector<std::string>{});
}

TEST_F(KeyringPageTest, WithoutAKeyringThePageKeepsThePasswordAndItMovesOnceAKeyringIsThere) {
  const std::string start = env(kStart);
  if (start == "no-keyring") {
    start_program();
    add_site_through_page();
    std::string notice = page("return (await until(() => document.getElementById('vlt-keyring-notice'), 'the notice')).textContent;");
    EXPECT_NE(notice.find(kNotice), std::string::npos) << notice;
    page("return await until(() => storedList().includes(" + Json(basic_credentials(env(kSiteUser), env(kSitePassword))).dump() +
         "), 'the list stored with its password');");
    wait_for_storage_files(basic_credentials(env(kSiteUser), env(kSitePassword)));
    return;
  }
  if (start == "move") {
    start_program();
    page("return await until(figures, 'the Overview figures');");
    page("return await until(() => storedList().includes('\"credentialsIn\":\"keyring\"'), 'the record moved');");
    wait_for_storage_files("credentialsIn");
    return;
  }

  prepare_run();
  {
    KeyringSession no_keyring(KeyringSetup::empty_bus);
    run_start("no-keyring");
  }
  // What an older release left behind: the password in the site list, where this test can see it.
  EXPECT_EQ(items_holding_secret(), std::vector<std::string>{"vlt_sites"});

  KeyringSession session(KeyringSetup::unlocked_keyring);
  run_start("move");
  std::string found = session.secret_tool({"search", "--all", "kind", "site"});
  EXPECT_NE(found.find("secret = " + credentials_), std::string::npos) << found;
  // What the page keeps, read as SQLite reads it: the old bytes may stay in the file until WebKit
  // checkpoints its journal and SQLite reuses the freed space, which neither the page nor the shell
  // can hurry.
  EXPECT_EQ(items_holding_secret(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vlt::test
