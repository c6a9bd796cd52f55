#include "model_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlt {
namespace {

using Names = std::vector<std::string>;

// The first line is dropped whatever it says, and each later line gives its first word, ended by a
// space, a tab or the carriage return of a CRLF. Then ":latest" is taken off the end for as long
// as it is there: "odd:latest:latest" becomes "odd", while "my:latest-q4" stays whole because the
// text is not at its end.
TEST(ModelListing, ParsesEveryCase) {
  static const struct {
    const char* name;
    std::string text;
    Names expected;
  } cases[] = {
      {"typical listing",
       "NAME            ID            SIZE   MODIFIED\n"
       "llama3:latest   365c0bd3c000  4.7 GB 2 days ago\n"
       "qwen2:7b        dd314f039b9d  4.4 GB 3 weeks ago\n"
       "mistral:latest  2ae6f6dd7a3d  4.1 GB 5 weeks ago\n",
       {"llama3", "qwen2:7b", "mistral"}},
      {"header only", "NAME ID SIZE MODIFIED\n", {}},
      {"header without line feed", "NAME ID SIZE MODIFIED", {}},
      {"empty output", "", {}},
      {"last line without line feed", "NAME\nphi3:mini a\ngemma:latest b", {"phi3:mini", "gemma"}},
      {"CRLF line ends", "NAME\r\nllama3:latest x\r\nqwen2:7b y\r\n", {"llama3", "qwen2:7b"}},
      {"CR on a last line without LF", "NAME\r\nllama3:latest\r", {"llama3"}},
      {"blank and space-only lines skipped", "NAME\n\n   \t\nllama3 x\n\r\n", {"llama3"}},
      {"leading white space before the word", "NAME\n   tinyllama:latest 1\n", {"tinyllama"}},
      {"tab separates the first word", "NAME\nllava:13b\tabc\n", {"llava:13b"}},
      {"suffix removed repeatedly", "NAME\nodd:latest:latest x\n", {"odd"}},
      {"suffix only at the end", "NAME\nmy:latest-q4 x\n", {"my:latest-q4"}},
      {"namespaced model keeps its path", "NAME\nhf.co/org/model:Q4_K_M x\n", {"hf.co/org/model:Q4_K_M"}},
      {"a header line that looks like a model is still skipped", "llama3:latest\nqwen2 x\n", {"qwen2"}},
      {"replacement characters kept", "NAME\nmod\xEF\xBF\xBD" "el x\n", {"mod\xEF\xBF\xBD" "el"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_model_listing(c.text), c.expected) << c.name;
  }
}

// A sequence cut short gives one replacement character, not one for each byte: the two bytes E2 9C
// become a single EF BF BD. Some literals are split because a hex escape takes in all hex digits
// that follow, so "\x80b" would be read as one number. The row with a NUL passes its length of 3,
// or the string would end after "a".
TEST(ModelListing, DecodesUtf8ReplacingInvalidSequences) {
  static const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"plain ASCII", "llama3", "llama3"},
      {"valid multi-byte text kept", "na\xC3\xAFve \xE2\x9C\x93", "na\xC3\xAFve \xE2\x9C\x93"},
      {"lone continuation byte", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
      {"invalid lead byte", "\xFF" "x", "\xEF\xBF\xBD" "x"},
      {"sequence cut short at the end", "ok\xE2\x9C", "ok\xEF\xBF\xBD"},
      {"sequence cut short before ASCII", "\xE2\x9C" "z", "\xEF\xBF\xBD" "z"},
      {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8_lossy(c.bytes), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vlt
