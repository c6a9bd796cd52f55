// The keyring commands in the real shell, from page script, against a real Secret Service (GNOME
// Keyring on a private bus) and without one. Each test runs in a fresh process with a bus of its
// own, so the outcome depends neither on the session the tests run in nor on the tests before.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "display_fixture.h"
#include "keyring_session.h"
#include "own_process.h"
#include "secret_commands.h"
#include "keyring_store.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kSiteId = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kCredentials = "YWRtaW46a2V5cmluZyB0ZXN0IHBhc3N3b3Jk";
constexpr const char* kAiKey = "sk-display-test-0123456789";

// Everything written to standard error meanwhile, the web view's processes included; handed back to
// the real standard error at the end so nothing is lost from the test log.
class StderrCapture {
 public:
  explicit StderrCapture(fs::path file) : file_(std::move(file)) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~StderrCapture() { finish(); }
  std::string finish() {
    if (saved_ < 0) return text_;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::ifstream in(file_);
    std::stringstream all;
    all << in.rdbuf();
    text_ = all.str();
    std::fputs(text_.c_str(), stderr);
    return text_;
  }

 private:
  fs::path file_;
  int saved_ = -1;
  std::string text_;
};

const Json kSite = {{"kind", "site"}, {"site", kSiteId}};
const Json kAi = {{"kind", "ai-key"}};

Json with_secret(Json id, const char* secret) {
  id["secret"] = secret;
  return id;
}

class KeyringTest : public DisplayTest {
 protected:
  void start(KeyringSetup setup, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // Before the window: the web view's processes inherit the bus address.
    session_ = std::make_unique<KeyringSession>(setup);
    DisplayTest::SetUp();
    capture_ = std::make_unique<StderrCapture>(root_ / "stderr.txt");
    auto bridge = std::make_shared<Bridge>();
    register_secret_commands(*bridge, std::make_shared<KeyringStore>(limit));
    open_window(bridge);
  }
  void SetUp() override {}  // start() does it once the bus is chosen
  void TearDown() override {
    std::string logged = capture_ ? capture_->finish() : "";
    for (const char* secret : {kCredentials, kAiKey}) {
      EXPECT_EQ(logged.find(secret), std::string::npos) << "a secret reached standard error";
    }
    DisplayTest::TearDown();
    session_.reset();
  }

  // The page's call: the result as JSON, or "rejected (<code>): <text>".
  std::string invoke(const std::string& command, const Json& args) {
    JsOutcome run = js("try { return await window.vltDesktop.invoke('" + command + "', " + args.dump() +
                       "); } catch (e) { return 'rejected (' + e.code + '): ' + e.message; }");
    EXPECT_TRUE(run.ok) << run.error;
    return Json::parse(run.json).dump();
  }

  void expect_no_keyring() {
    std::string none =
        Json("rejected (no_keyring): No keyring is available: no Secret Service answers on the session bus.").dump();
    EXPECT_EQ(invoke("secret_get", kSite), none);
    EXPECT_EQ(invoke("secret_set", with_secret(kSite, kCredentials)), none);
    EXPECT_EQ(invoke("secret_set", with_secret(kAi, kAiKey)), none);
    EXPECT_EQ(invoke("secret_delete", kAi), none);
  }

  std::unique_ptr<KeyringSession> session_;
  std::unique_ptr<StderrCapture> capture_;
};

TEST_F(KeyringTest, PageStoresReadsAndDeletesSecretsInTheKeyring) {
  if (!in_own_process()) return;
  start(KeyringSetup::unlocked_keyring);
  EXPECT_EQ(invoke("secret_get", kSite), "null");
  EXPECT_EQ(invoke("secret_set", with_secret(kSite, kCredentials)), "null");
  EXPECT_EQ(invoke("secret_set", with_secret(kAi, kAiKey)), "null");
  EXPECT_EQ(invoke("secret_get", kSite), Json(kCredentials).dump());
  EXPECT_EQ(invoke("secret_get", kAi), Json(kAiKey).dump());

  // Outside the program the items carry the program's schema and the two attributes.
  std::string found = session_->secret_tool({"search", "--all", "kind", "site", "site", kSiteId});
  EXPECT_NE(found.find("schema = com.orvendal.veltrano"), std::string::npos) << found;
  EXPECT_NE(found.find(std::string("secret = ") + kCredentials), std::string::npos) << found;
  EXPECT_EQ(session_->secret_tool({"lookup", "kind", "ai-key", "site", ""}), kAiKey);

  // A second set replaces the item rather than adding one.
  EXPECT_EQ(invoke("secret_set", with_secret(kSite, "bmV3OnNlY3JldA==")), "null");
  EXPECT_EQ(invoke("secret_get", kSite), Json("bmV3OnNlY3JldA==").dump());
  found = session_->secret_tool({"search", "--all", "kind", "site", "site", kSiteId});
  EXPECT_EQ(found.find(kCredentials), std::string::npos) << found;

  EXPECT_EQ(invoke("secret_delete", kSite), "null");
  EXPECT_EQ(invoke("secret_get", kSite), "null");
  EXPECT_EQ(invoke("secret_delete", kSite), "null");
  EXPECT_EQ(session_->secret_tool({"search", "--all", "kind", "site", "site", kSiteId}), "");
  EXPECT_EQ(invoke("secret_get", kAi), Json(kAiKey).dump()) << "deleting a site's secret touched the AI key";
}

TEST_F(KeyringTest, RefusedArgumentsReachNeitherTheKeyringNorTheRejection) {
  if (!in_own_process()) return;
  start(KeyringSetup::unlocked_keyring);
  std::string big(kMaxSecretBytes + 1, 'k');
  EXPECT_EQ(invoke("secret_set", with_secret(kSite, big.c_str())),
            Json("rejected (invalid_args): invalid args `secret` for command `secret_set`: must be at most 2560 bytes long")
                .dump());
  EXPECT_EQ(invoke("secret_set", with_secret(kSite, "")),
            Json("rejected (invalid_args): invalid args `secret` for command `secret_set`: must not be empty").dump());
  EXPECT_EQ(session_->secret_tool({"search", "--all", "kind", "site", "site", kSiteId}), "");
}

TEST_F(KeyringTest, ALockedKeyringThatNobodyCanUnlockIsNoKeyring) {
  if (!in_own_process()) return;
  start(KeyringSetup::unlocked_keyring);
  ASSERT_EQ(invoke("secret_set", with_secret(kSite, kCredentials)), "null");
  // This bus has no prompter, so the keyring cannot ask for its password.
  session_->secret_tool({"lock", "--collection=login"});
  std::string locked =
      Json("rejected (no_keyring): No keyring is available: the keyring is locked and was not unlocked.").dump();
  EXPECT_EQ(invoke("secret_get", kSite), locked);
  EXPECT_EQ(invoke("secret_set", with_secret(kAi, kAiKey)), locked);
}

TEST_F(KeyringTest, AnUnlockPromptNobodyAnswersEndsAtTheTimeLimit) {
  if (!in_own_process()) return;
  start(KeyringSetup::keyring_with_prompter, std::chrono::seconds(3));
  ASSERT_EQ(invoke("secret_set", with_secret(kSite, kCredentials)), "null");
  session_->secret_tool({"lock", "--collection=login"});
  // The keyring now shows its password prompt and waits; the call must not: the rejection names
  // the time limit, which only the limit gives.
  EXPECT_EQ(invoke("secret_get", kSite),
            Json("rejected (no_keyring): No keyring is available: the keyring did not answer in time.").dump());
  // The prompt is still open: the next call waits behind it no longer than its own limit, and the
  // keyring daemon is still there for the user to answer it.
  EXPECT_EQ(invoke("secret_delete", kSite),
            Json("rejected (no_keyring): No keyring is available: the keyring did not answer in time.").dump());
  EXPECT_TRUE(session_->keyring_running());
}

TEST_F(KeyringTest, WithoutASecretServiceOnTheBusEveryCommandSaysNoKeyring) {
  if (!in_own_process()) return;
  start(KeyringSetup::empty_bus);
  expect_no_keyring();
}

TEST_F(KeyringTest, WithoutASessionBusEveryCommandSaysNoKeyring) {
  if (!in_own_process()) return;
  start(KeyringSetup::no_bus);
  expect_no_keyring();
}

}  // namespace
}  // namespace vlt::test
