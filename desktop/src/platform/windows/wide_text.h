// UTF-8 inside the program, UTF-16 at the Windows API: the two conversions, in one place.
#pragma once

#include <string>
#include <string_view>

namespace vlt {

std::wstring to_wide(std::string_view text);
std::string from_wide(std::wstring_view text);

}  // namespace vlt
