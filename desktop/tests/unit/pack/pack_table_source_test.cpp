/*
 * Compares generated C++ source as plain text: how bytes are spelled as string literals, and which
 * lines the source written for the fixture table must contain.
 */
#include "table_source.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pack_test_support.h"

namespace vlt::pack {
namespace {

using namespace std::string_literals;

TEST(TableSource, LiteralsSpellEveryByte) {
  static const struct {
    std::string bytes;
    const char* literal;
  } cases[] = {
      {"abc", R"("abc")"},
      {"\"\\?", R"("\"\\\?")"},          // quote, backslash, and '?' (no trigraphs)
      {"\x01" "7"s, R"("\0017")"},        // three-digit octal is never extended by a digit
      {"\0"s, R"("\000")"},
      {"\xff\n"s, R"("\377\012")"},
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cpp_literal(c.bytes), c.literal) << c.literal;
  }
  // With a limit of 4, six bytes become two adjacent literals, which the compiler joins back into
  // one.
  EXPECT_EQ(cpp_literal("abcdef", 4), "\"abcd\"\n        \"ef\"");
}

TEST(TableSource, DefinesTheEmbeddedTable) {
  std::ostringstream out;
  write_table_source(vlt::testing::fixture_table().table(), out);
  std::string source = out.str();
  EXPECT_NE(source.find("constinit const AssetTable kEmbeddedAssets{kSlots, kSeeds, kBlobs, kScriptHashes};"),
            std::string::npos);
  // The 25 is the path's byte count: "/v/" 3, "2.4.21/" 7, "beta/" 5, "index.html" 10.
  EXPECT_NE(source.find(R"(std::string_view("/v/2.4.21/beta/index.html", 25))"), std::string::npos);
}

}  // namespace
}  // namespace vlt::pack
