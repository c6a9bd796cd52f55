// The keyring commands against a fake keyring behind the store's seam: what the page sends, what it
// gets back, and what never reaches the keyring.
#include "secret_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace vlt {
namespace {

constexpr const char* kSecret = "YWRtaW46YWJjZCBlZmdoIGlqa2wgbW5vcA==";

// Keeps secrets in a map; `next_failure` makes the next call fail as a keyring would.
class FakeKeyring : public SecretStore {
 public:
  // Keyed by kind and site together, so a site's secret and the AI key cannot overwrite each
  // other.
  std::map<std::pair<SecretKind, std::string>, std::string> items;
  // Counts the calls that got as far as the keyring. Zero proves that a request was refused before
  // it.
  int calls = 0;
  // Good for one call only, after which it is none again. next_detail stays until a test replaces
  // it.
  SecretFailure next_failure = SecretFailure::none;
  std::string next_detail;

 protected:
  // A missing entry is a successful result without a value, not a failure. The page sees it as
  // null.
  SecretResult get_impl(const SecretId& id) override {
    if (auto failure = take_failure()) return *failure;
    auto it = items.find({id.kind, id.site});
    return SecretResult::found(it == items.end() ? std::nullopt : std::optional(it->second));
  }
  SecretResult set_impl(const SecretId& id, std::string_view secret) override {
    if (auto failure = take_failure()) return *failure;
    // Replaces an earlier secret under the same key, and copies the text because the view only
    // borrows it.
    items[{id.kind, id.site}] = std::string(secret);
    return SecretResult::done();
  }
  SecretResult remove_impl(const SecretId& id) override {
    if (auto failure = take_failure()) return *failure;
    // Erasing an absent key does nothing, so deleting a secret that is not there still succeeds.
    items.erase({id.kind, id.site});
    return SecretResult::done();
  }

 private:
  // Called first by each operation, before the map is touched, so a failing call changes nothing.
  // An empty return means carry on.
  std::optional<SecretResult> take_failure() {
    // Counted before the failure is looked at, so failing calls count as well.
    ++calls;
    if (next_failure == SecretFailure::none) return std::nullopt;
    // exchange hands over the failure and resets it in one step, so the following call works
    // again.
    return SecretResult::fail(std::exchange(next_failure, SecretFailure::none), next_detail);
  }
};

// The test holds its own pointer to the keyring the commands use, so it can arm failures and look
// into the map behind the bridge's back.
class SecretCommands : public ::testing::Test {
 protected:
  // The members below are initialised before this body runs, so keyring already points to the
  // fake.
  SecretCommands() { register_secret_commands(bridge, keyring); }
  BridgeReply call(const std::string& command, const Json& args) { return bridge.call(command, args); }

  std::shared_ptr<FakeKeyring> keyring = std::make_shared<FakeKeyring>();
  Bridge bridge;
};

// Gives the arguments for reading or deleting; a test that stores adds "secret" itself.
Json site_args(const std::string& site) { return Json{{"kind", "site"}, {"site", site}}; }

// One sequence on one keyring: each step relies on what the earlier ones stored or deleted, so the
// order of the rows matters.
TEST_F(SecretCommands, SetGetAndDeleteASiteSecretAndTheAiKey) {
  const Json ai = Json{{"kind", "ai-key"}};
  const struct {
    const char* name;
    const char* command;
    Json args;
    bool ok;
    // nullptr stands for JSON null, the answer to a successful store or delete and also to a read
    // that finds nothing.
    Json value;
  } steps[] = {
      {"nothing stored yet", "secret_get", site_args("site-1"), true, nullptr},
      {"store a site's secret",
       "secret_set",
       {{"kind", "site"}, {"site", "site-1"}, {"secret", kSecret}},
       true,
       nullptr},
      {"read it back", "secret_get", site_args("site-1"), true, kSecret},
      {"another site has none", "secret_get", site_args("site-2"), true, nullptr},
      {"the AI key is apart", "secret_get", ai, true, nullptr},
      {"store the AI key", "secret_set", {{"kind", "ai-key"}, {"secret", "sk-test"}}, true, nullptr},
      {"the AI key with an empty site", "secret_get", {{"kind", "ai-key"}, {"site", ""}}, true, "sk-test"},
      {"replace a secret",
       "secret_set",
       {{"kind", "site"}, {"site", "site-1"}, {"secret", "new"}},
       true,
       nullptr},
      {"the replacement is read", "secret_get", site_args("site-1"), true, "new"},
      {"delete it", "secret_delete", site_args("site-1"), true, nullptr},
      {"deleted is missing", "secret_get", site_args("site-1"), true, nullptr},
      {"deleting what is missing succeeds", "secret_delete", site_args("site-1"), true, nullptr},
      {"the AI key survives", "secret_get", ai, true, "sk-test"},
  };
  for (const auto& s : steps) {
    BridgeReply reply = call(s.command, s.args);
    // Stops at the first step that goes wrong, since the later ones would fail only as a
    // consequence.
    ASSERT_EQ(reply.ok, s.ok) << s.name << ": " << reply.error;
    EXPECT_EQ(reply.value, s.value) << s.name;
  }
}

// The first three rows lack a site as well, yet the error names `kind`, so the kind is checked
// first. Wrong types are reported by type name only, never by value.
TEST_F(SecretCommands, RefusesBadArgumentsWithoutReachingTheKeyring) {
  // One byte over the limit, the smallest size that must be refused.
  const std::string big(kMaxSecretBytes + 1, 'x');
  const struct {
    const char* command;
    Json args;
    const char* error;
  } cases[] = {
      {"secret_get", Json::object(),
       "invalid args `kind` for command `secret_get`: missing required key kind"},
      {"secret_get",
       {{"kind", 1}},
       "invalid args `kind` for command `secret_get`: expected a string, found number"},
      {"secret_get",
       {{"kind", "password"}},
       "invalid args `kind` for command `secret_get`: expected \"site\" or \"ai-key\""},
      {"secret_get",
       {{"kind", "site"}},
       "invalid args `site` for command `secret_get`: missing required key site"},
      {"secret_get",
       {{"kind", "site"}, {"site", nullptr}},
       "invalid args `site` for command `secret_get`: expected a string, found null"},
      {"secret_get", site_args(""), "invalid args `site` for command `secret_get`: must not be empty"},
      {"secret_get", site_args(std::string(kMaxSiteIdBytes + 1, 'a')),
       "invalid args `site` for command `secret_get`: must be at most 128 characters long"},
      {"secret_delete", site_args("a b"),
       "invalid args `site` for command `secret_delete`: may hold only letters, digits and - _ . :"},
      {"secret_delete", site_args("../x"),
       "invalid args `site` for command `secret_delete`: may hold only letters, digits and - _ . :"},
      {"secret_get",
       {{"kind", "ai-key"}, {"site", "site-1"}},
       "invalid args `site` for command `secret_get`: must be empty for the AI key"},
      {"secret_set", site_args("site-1"),
       "invalid args `secret` for command `secret_set`: missing required key secret"},
      {"secret_set",
       {{"kind", "site"}, {"site", "s"}, {"secret", 42}},
       "invalid args `secret` for command `secret_set`: expected a string, found number"},
      {"secret_set",
       {{"kind", "site"}, {"site", "s"}, {"secret", Json::array({kSecret})}},
       "invalid args `secret` for command `secret_set`: expected a string, found array"},
      {"secret_set",
       {{"kind", "site"}, {"site", "s"}, {"secret", Json{{"v", kSecret}}}},
       "invalid args `secret` for command `secret_set`: expected a string, found object"},
      {"secret_set",
       {{"kind", "site"}, {"site", "s"}, {"secret", ""}},
       "invalid args `secret` for command `secret_set`: must not be empty"},
      {"secret_set",
       {{"kind", "site"}, {"site", "s"}, {"secret", big}},
       "invalid args `secret` for command `secret_set`: must be at most 2560 bytes long"},
      {"secret_set",
       {{"kind", "ai-key"}, {"secret", std::string("sk-\0x", 5)}},
       "invalid args `secret` for command `secret_set`: must not contain a NUL character"},
      {"secret_set", Json::array({"site", "s", kSecret}),
       "invalid args for command `secret_set`: expected an object, found array"},
  };
  for (const auto& c : cases) {
    BridgeReply reply = call(c.command, c.args);
    EXPECT_FALSE(reply.ok) << c.args;
    EXPECT_EQ(reply.error, c.error) << c.args;
    // Some rows hide the secret inside an array or an object, where quoting the bad argument would
    // give it away.
    EXPECT_EQ(reply.error.find(kSecret), std::string::npos) << c.args;
  }
  // Checked once after the loop, so it covers every row above.
  EXPECT_EQ(keyring->calls, 0);
  EXPECT_TRUE(keyring->items.empty());
}

TEST_F(SecretCommands, AcceptsTheLargestSecretAndPlainIds) {
  // Exactly at the limit, the counterpart to the refused size that is one byte longer.
  const std::string largest(kMaxSecretBytes, 'x');
  // Together the ids use letters, digits and all four permitted marks: - _ . and the colon.
  for (const char* site : {"0f8fad5b-d9cb-469f-a165-70867728950e", "12", "site_1.old:2"}) {
    Json args = site_args(site);
    args["secret"] = largest;
    EXPECT_TRUE(call("secret_set", args).ok) << site;
    EXPECT_EQ(call("secret_get", site_args(site)).value, largest) << site;
  }
  // Multi-byte text counts in bytes: 1,280 two-byte characters fill the limit exactly.
  std::string accents;
  for (int i = 0; i < 1280; ++i) accents += "\xC3\xA9";
  EXPECT_TRUE(call("secret_set", {{"kind", "ai-key"}, {"secret", accents}}).ok);
  // One more ASCII byte makes 2,561, although the text has only 1,281 characters.
  EXPECT_FALSE(call("secret_set", {{"kind", "ai-key"}, {"secret", accents + "x"}}).ok);
}

TEST_F(SecretCommands, KeyringFailuresBecomeOneSentenceThatNeverQuotesTheSecret) {
  // A missing keyring is coded no_keyring, which the page tests; every other failure is failed.
  const struct {
    SecretFailure failure;
    const char* detail;
    const char *get, *set, *del;
  } cases[] = {
      {SecretFailure::unavailable, "",
       "No keyring is available: no Secret Service answers on the session bus.",
       "No keyring is available: no Secret Service answers on the session bus.",
       "No keyring is available: no Secret Service answers on the session bus."},
      {SecretFailure::locked, "", "No keyring is available: the keyring is locked and was not unlocked.",
       "No keyring is available: the keyring is locked and was not unlocked.",
       "No keyring is available: the keyring is locked and was not unlocked."},
      {SecretFailure::timed_out, "", "No keyring is available: the keyring did not answer in time.",
       "No keyring is available: the keyring did not answer in time.",
       "No keyring is available: the keyring did not answer in time."},
      {SecretFailure::failed, "Disk full.\nTry again",
       "The keyring could not read the secret: Disk full. Try again.",
       "The keyring could not store the secret: Disk full. Try again.",
       "The keyring could not delete the secret: Disk full. Try again."},
      {SecretFailure::failed, "", "The keyring could not read the secret.",
       "The keyring could not store the secret.", "The keyring could not delete the secret."},
  };
  keyring->items[{SecretKind::site, "s"}] = kSecret;
  for (const auto& c : cases) {
    const std::pair<const char*, const char*> expected[] = {
        {"secret_get", c.get}, {"secret_set", c.set}, {"secret_delete", c.del}};
    for (const auto& [command, text] : expected) {
      keyring->next_failure = c.failure;
      keyring->next_detail = c.detail;
      Json args = site_args("s");
      if (std::string(command) == "secret_set") args["secret"] = kSecret;
      BridgeReply reply = call(command, args);
      EXPECT_FALSE(reply.ok) << command << " / " << c.detail;
      EXPECT_EQ(reply.error, text) << command << " / " << c.detail;
      EXPECT_EQ(reply.code, c.failure == SecretFailure::failed ? ErrorCode::failed : ErrorCode::no_keyring)
          << command << " / " << c.detail;
      if (std::string(command) == "secret_set") {
        EXPECT_EQ(reply.error.find(kSecret), std::string::npos);
      }
    }
  }
  EXPECT_EQ(keyring->items.at({SecretKind::site, "s"}), kSecret) << "a failed call changed the keyring";

  // A backend that echoes what it was given loses its words rather than show the secret.
  keyring->next_failure = SecretFailure::failed;
  keyring->next_detail = std::string("refused value ") + kSecret;
  BridgeReply echoed = call("secret_set", {{"kind", "site"}, {"site", "s"}, {"secret", kSecret}});
  EXPECT_EQ(echoed.error, "The keyring could not store the secret.");
}

// Calls the store directly, without the bridge. The public set, get and remove do the checking
// before they hand over to the _impl functions, so each backend gets the same protection.
TEST_F(SecretCommands, TheSeamRefusesBadInputWhicheverCallerUsesIt) {
  FakeKeyring store;
  EXPECT_EQ(store.set({SecretKind::site, "s"}, std::string(kMaxSecretBytes + 1, 'x')).failure,
            SecretFailure::bad_secret);
  // A lead byte without its continuation byte is not valid UTF-8.
  EXPECT_EQ(store.set({SecretKind::site, "s"}, "\xC3").failure, SecretFailure::bad_secret);
  // These three bytes would encode the surrogate U+D800, which UTF-8 does not allow.
  EXPECT_EQ(store.set({SecretKind::site, "s"}, "\xED\xA0\x80").failure, SecretFailure::bad_secret);
  // The AI key has no site, so any site given with it makes the id invalid.
  EXPECT_EQ(store.get({SecretKind::ai_key, "x"}).failure, SecretFailure::bad_id);
  EXPECT_EQ(store.remove({SecretKind::site, "x\n"}).failure, SecretFailure::bad_id);
  // Has to come before the accepted call below, which does reach the keyring and would be counted.
  EXPECT_EQ(store.calls, 0);
  // A four-byte character is valid UTF-8 and passes, so the refusals above are not aimed at all
  // text beyond ASCII.
  EXPECT_TRUE(store.set({SecretKind::site, "s"}, "\xF0\x9F\x94\x91 key").ok());
}

}  // namespace
}  // namespace vlt
