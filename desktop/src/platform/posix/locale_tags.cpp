#include "locale_tags.h"

#include <algorithm>
#include <cctype>

namespace vlt {

std::vector<std::string> locale_tags(const std::vector<std::string>& names) {
  std::vector<std::string> tags;
  for (const std::string& name : names) {
    if (name.empty() || name == "C" || name == "POSIX" || name.find_first_of(".@") != std::string::npos) continue;
    std::string tag = name;
    std::replace(tag.begin(), tag.end(), '_', '-');
    // Letters and digits between single hyphens only: anything else is no tag a page can use.
    bool plain = tag.front() != '-' && tag.back() != '-' && tag.find("--") == std::string::npos &&
                 std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
    if (plain && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  }
  return tags;
}

}  // namespace vlt
