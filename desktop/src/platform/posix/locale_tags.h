// POSIX locale names ("de_DE.UTF-8", "de_DE", "de", "C", as GLib lists the user's languages) as the
// language tags a web page reads ("de-DE", "de"): code-set and modifier forms and the C locale are
// left out, repeats once.
#pragma once

#include <string>
#include <vector>

namespace vlt {

std::vector<std::string> locale_tags(const std::vector<std::string>& names);

}  // namespace vlt
