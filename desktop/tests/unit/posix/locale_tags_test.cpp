// The user's languages as GLib lists them, as the tags the page is given.
#include "locale_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlt {
namespace {

// Tags keep the order of the names: what follows '.' or '@' is dropped, '_' becomes '-', and a
// repeated tag appears once. In the German case the first two names both give de-DE, the next two
// both give de, and C gives no tag at all.
TEST(LocaleTags, GLibsListBecomesThePagesTags) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a German locale", {"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"}, {"de-DE", "de"}},
      {"LANGUAGE's order first", {"fr_CA", "fr", "de_DE.UTF-8", "de_DE", "de", "C"}, {"fr-CA", "fr", "de-DE", "de"}},
      {"a modifier", {"ca_ES@valencia", "ca_ES", "ca", "C"}, {"ca-ES", "ca"}},
      {"only C", {"C"}, {}},
      {"C.UTF-8 and POSIX", {"C.UTF-8", "POSIX"}, {}},
      {"repeats", {"ja_JP", "ja", "ja_JP", "ja"}, {"ja-JP", "ja"}},
      {"nothing a page could read", {"", "de__DE", "-de", "de_", "de DE", "de;q=1"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(locale_tags(c.names), c.want) << c.name;
}

}  // namespace
}  // namespace vlt
