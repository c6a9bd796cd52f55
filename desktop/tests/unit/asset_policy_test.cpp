// The policy header and nonces of served HTML, on the fixture and on tables packed for one test.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "asset_store.h"
#include "packed_table.h"
#include "pack_test_support.h"

namespace vlt {
namespace {

// Returns one directive with its name and sources, without the closing semicolon. The last
// directive of a policy has no semicolon after it: find then gives npos, the length stays far past
// the end and substr stops at the end of the text. An absent directive gives an empty string.
std::string directive(const std::string& policy, const std::string& name) {
  std::size_t at = policy.find(name + " ");
  if (at == std::string::npos) return {};
  return policy.substr(at, policy.find(';', at) - at);
}

// Collects the first capture group of each match, in text order, so the expression passed in must
// have one group. The order matters to the callers, which compare nonces by position.
std::vector<std::string> matches(const std::string& text, const std::regex& re) {
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1]);
  }
  return out;
}

// Both expressions capture the digits alone, without the header's or the attribute's wording, so a
// list taken from the policy can be compared directly with one taken from the body.
const std::regex kNonceSource("'nonce-([0-9]+)'");
const std::regex kNonceAttribute("nonce=\"([0-9]+)\"");

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The root page's script-src carries one hash for each .js key of the fixture, release folders
// included, not one for each distinct content.
TEST(AssetPolicy, RootIndexHasEveryScriptHashAndNoNonce) {
  AssetStore store(testing::fixture_table().table());
  std::size_t js_keys = 0;
  for (const auto& [key, bytes] : testing::fixture_sources()) js_keys += key.ends_with(".js");
  // With no scripts in the fixture the hash count below would match at zero and prove nothing.
  ASSERT_GT(js_keys, 0u);

  AssetAnswer a = *store.serve("/");
  std::string script = directive(*a.content_security_policy, "script-src");
  EXPECT_TRUE(script.starts_with("script-src 'self' 'sha256-")) << script;
  EXPECT_EQ(count(script, "'sha256-"), js_keys);
  EXPECT_EQ(count(*a.content_security_policy, "'nonce-"), 0u);
  EXPECT_EQ(directive(*a.content_security_policy, "style-src"), "style-src 'self' 'unsafe-inline'");
  EXPECT_EQ(directive(*a.content_security_policy, "img-src"), "img-src 'self' data: blob:");
  EXPECT_EQ(a.body.find('\x1b'), std::string::npos);
}

// A page with one inline style gets one nonce, and the same digits must stand in the header and on
// the element, or a browser would refuse the style.
TEST(AssetPolicy, EnvironmentPageNonceMatchesItsStyleElement) {
  AssetStore store(testing::fixture_table().table());
  for (const char* path : {"/index-dev.html", "/index-test.html", "/v/2.4.21/beta/index-dev.html"}) {
    AssetAnswer a = *store.serve(path);
    std::vector<std::string> in_header = matches(directive(*a.content_security_policy, "style-src"), kNonceSource);
    std::vector<std::string> in_body = matches(a.body, kNonceAttribute);
    ASSERT_EQ(in_header.size(), 1u) << path;
    EXPECT_EQ(in_body, in_header) << path;
    EXPECT_NE(a.body.find("<style nonce=\"" + in_body[0] + "\">"), std::string::npos) << path;
    EXPECT_EQ(count(directive(*a.content_security_policy, "script-src"), "'nonce-"), 0u) << path;
  }
}

// The page has two inline styles, two inline scripts and one script with a src. Only the four
// inline elements get a nonce, so the body list must have exactly four entries.
TEST(AssetPolicy, EveryPlaceholderOfEveryAnswerGetsItsOwnNonce) {
  pack::SourceFiles files = {
      {"/index.html",
       "<html><head><style>a{}</style><style>b{}</style></head><body>"
       "<script>one()</script><script src=app.js></script><script>two()</script></body></html>"},
      {"/app.js", "one(); two();"},
  };
  pack::PackedTable packed(files);
  AssetStore store(packed.table());
  // Declared outside the loop so that a nonce repeated in a later answer fails just like one
  // repeated within a page: three rounds of four nonces must give twelve different values.
  std::set<std::string> seen;
  for (int round = 0; round < 3; ++round) {
    AssetAnswer a = *store.serve("/");
    std::string script = directive(*a.content_security_policy, "script-src");
    std::string style = directive(*a.content_security_policy, "style-src");
    std::vector<std::string> script_nonces = matches(script, kNonceSource);
    std::vector<std::string> style_nonces = matches(style, kNonceSource);
    // Fatal checks, because the comparison below reads elements 0 and 1 of both lists.
    ASSERT_EQ(script_nonces.size(), 2u);
    ASSERT_EQ(style_nonces.size(), 2u);
    // Document order: the two styles come first in the body.
    std::vector<std::string> body = matches(a.body, kNonceAttribute);
    EXPECT_EQ(body, (std::vector<std::string>{style_nonces[0], style_nonces[1], script_nonces[0],
                                               script_nonces[1]}));
    for (const std::string& n : body) EXPECT_TRUE(seen.insert(n).second) << "reused nonce " << n;
    EXPECT_TRUE(script.starts_with("script-src 'self' 'nonce-")) << script;
    // The one hash belongs to /app.js, the table's only script key. Inline scripts are admitted by
    // nonce and add no hash.
    EXPECT_EQ(count(script, "'sha256-"), 1u);
    EXPECT_EQ(style.find("style-src 'self' 'unsafe-inline' 'nonce-"), 0u) << style;
  }
}

TEST(AssetPolicy, NonHtmlAnswersHaveNoPolicy) {
  AssetStore store(testing::fixture_table().table());
  for (const char* path : {"/app.js", "/app.css", "/versions.json", "/icons/icon-64.png"}) {
    EXPECT_FALSE(store.serve(path)->content_security_policy) << path;
  }
}

}  // namespace
}  // namespace vlt
