#include "content_policy.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "nonce.h"

namespace vlt {
namespace {

using namespace std::string_view_literals;

// The literals join into one line. Directives are separated by a semicolon and a space, with none
// after the last.
constexpr const char* kConfigured =
    "default-src 'self'; "
    "connect-src 'self' https: veltrano://localhost http://localhost:* http://127.0.0.1:*; "
    "script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:";

TEST(ContentPolicy, NothingAddedIsTheConfiguredPolicy) {
  EXPECT_EQ(compose_policy(configured_policy(), {}, {}), kConfigured);
  // Empty hash lists add nothing either.
  constexpr std::span<const std::string_view> none;
  // The first member holds nonces and the second a list of hash lists. Two empty lists are not the
  // same as no list, yet must not cause an edit either.
  PolicyAdditions script{{}, {none, none}};
  EXPECT_EQ(compose_policy(configured_policy(), script, {}), kConfigured);
}

// Additions follow the existing sources, nonces first and then the hash lists in the order given.
// 'self' is put before them only where it is missing and something is added: script-src https:
// becomes https: 'self' 'nonce-11' and so on, but stays plain https: in the second case, where
// only styles have additions.
TEST(ContentPolicy, AdditionsGoAfterSelfInOrder) {
  constexpr std::array hashes = {"'sha256-AAA='"sv, "'sha256-BBB='"sv};
  constexpr std::array own = {"'sha256-OWN='"sv};
  constexpr std::array unquoted_self = {"https:"sv};   // no 'self' yet
  constexpr std::array with_self = {"'unsafe-inline'"sv, "'self'"sv};
  constexpr std::array others = {"'self'"sv};
  const std::array base = {
      PolicyDirective{"default-src", others},
      PolicyDirective{"script-src", unquoted_self},
      PolicyDirective{"style-src", with_self},
      PolicyDirective{"img-src", others},
  };
  static const struct {
    PolicyAdditions script;
    PolicyAdditions style;
    const char* expected;
  } cases[] = {
      {{{"11", "22"}, {hashes, own}},
       {},
       "default-src 'self'; script-src https: 'self' 'nonce-11' 'nonce-22' 'sha256-AAA=' "
       "'sha256-BBB=' 'sha256-OWN='; style-src 'unsafe-inline' 'self'; img-src 'self'"},
      {{},
       {{"7"}, {}},
       "default-src 'self'; script-src https:; style-src 'unsafe-inline' 'self' 'nonce-7'; img-src 'self'"},
      {{{}, {own}},
       {},
       "default-src 'self'; script-src https: 'self' 'sha256-OWN='; style-src 'unsafe-inline' 'self'; "
       "img-src 'self'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compose_policy(base, c.script, c.style), c.expected) << c.expected;
  }
}

// A browser stops consulting default-src for styles once style-src exists, so the new directive
// has to name 'self' itself or the page's own stylesheets would be blocked.
TEST(ContentPolicy, MissingDirectiveIsAddedWithSelf) {
  constexpr std::array self = {"'self'"sv};
  const std::array base = {PolicyDirective{"default-src", self}};
  PolicyAdditions style{{"5"}, {}};
  EXPECT_EQ(compose_policy(base, {}, style), "default-src 'self'; style-src 'self' 'nonce-5'");
}

// The first byte is the most significant. A 1 at index 7 has eight bytes after it and so stands
// for 2^64; a 1 at index 0 has fifteen and stands for 2^120. Sixteen zero bytes give "0", not an
// empty string.
TEST(Nonce, DecimalOf128Bits) {
  static const struct {
    std::array<std::uint8_t, 16> bytes;
    const char* decimal;
  } cases[] = {
      {{}, "0"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "1"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, "10"},
      {{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "18446744073709551616"},  // 2^64
      {{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
       "340282366920938463463374607431768211455"},  // 2^128 - 1
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "1329227995784915872903807060280344576"},  // 2^120
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimal_from_bytes(c.bytes), c.decimal) << c.decimal;
  }
}

TEST(Nonce, FreshAndDecimal) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    std::optional<std::string> n = fresh_nonce();
    // Fatal, because the optional is dereferenced in the checks that follow.
    ASSERT_TRUE(n);
    EXPECT_EQ(n->find_first_not_of("0123456789"), std::string::npos) << *n;
    // The largest 128-bit value has 39 decimal digits. Smaller values are not padded, so only an
    // upper limit can be checked.
    EXPECT_LE(n->size(), 39u);
    EXPECT_TRUE(seen.insert(*n).second) << "repeated nonce " << *n;
  }
}

TEST(BridgeToken, FreshHexOfFullLength) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    std::optional<std::string> t = fresh_bridge_token();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size(), 32u) << *t;
    EXPECT_EQ(t->find_first_not_of("0123456789abcdef"), std::string::npos) << *t;
    EXPECT_TRUE(seen.insert(*t).second) << "repeated token " << *t;
  }
}

}  // namespace
}  // namespace vlt
