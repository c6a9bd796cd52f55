/*
 * Reads an on/off/auto setting and words the complaint about any other value; both functions take
 * a null value as empty text.
 */
#include "switch_setting.h"

#include <algorithm>
#include <cctype>

namespace vlt {

std::optional<Switch> parse_switch(const char* value) {
  std::string text(value ? value : "");
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (text.empty() || text == "auto") return Switch::automatic;
  if (text == "on") return Switch::on;
  if (text == "off") return Switch::off;
  return std::nullopt;
}

std::string unknown_switch_line(const char* name, const char* value) {
  std::string shown(value ? value : "");
  // Control bytes go before the cut to 40, so they do not use up its room and a value cannot break
  // the line in two.
  std::erase_if(shown, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return std::string("veltrano: ") + name + " should be on, off or auto, not '" + shown.substr(0, 40) +
         "'; using auto";
}

}  // namespace vlt
