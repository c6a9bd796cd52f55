#include "asset_path.h"

#include <gtest/gtest.h>

namespace vlt {
namespace {

TEST(AssetPath, PercentDecoding) {
  static const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/icons%2Ficon-64.png", "/icons/icon-64.png"},
      {"/a%20b", "/a b"},
      {"/%41%62", "/Ab"},
      {"/%e2%82%ac", "/\xe2\x82\xac"},  // lower-case hex
      {"/100%", "/100%"},              // '%' at the end
      {"/%4", "/%4"},                  // one digit only
      {"/%zz", "/%zz"},                // not hex
      {"/%%41", "/%A"},                // first '%' stays, second decodes
      {"/%2", "/%2"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
  }
}

TEST(AssetPath, InvalidUtf8BecomesReplacementCharacters) {
  const char* fffd = "\xef\xbf\xbd";
  static const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},          // valid two-byte
      {"\xf0\x9f\x93\x88", "\xf0\x9f\x93\x88"},            // valid four-byte
      {"a\xff" "b", std::string("a") + fffd + "b"},         // byte that never starts a sequence
      {"\xc3", fffd},                                       // truncated at the end
      {"\xe2\x82" "x", std::string(fffd) + "x"},            // maximal prefix is one replacement
      {"\xc0\xaf", std::string(fffd) + fffd},               // overlong: two bad bytes
      {"\xed\xa0\x80", std::string(fffd) + fffd + fffd},    // surrogate
      {"\xf4\x90\x80\x80", std::string(fffd) + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80\x80", std::string(fffd) + fffd},               // lone continuation bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repair_utf8(c.in), c.out) << c.in;
  }
}

TEST(AssetPath, RequestKeyAndFallbackChain) {
  static const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"index.html", "/index.html"},                      // no leading slash
      {"/v/2.4.26/beta/", "/v/2.4.26/beta"},              // one trailing slash removed
      {"/app//", "/app/"},                                // only one
      {"//", "/"},
      {"/icons%2Ficon-64.png", "/icons/icon-64.png"},
      {"/icons%2F", "/icons/"},                           // removed before decoding, so it stays
      {"/caf%C3%A9", "/caf\xc3\xa9"},
      {"/bad%FF", "/bad\xef\xbf\xbd"},                    // decoded byte is not UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(request_key(c.path), c.key) << c.path;
  }
}

}  // namespace
}  // namespace vlt
