// The user's preferred languages as the system gives them, most wanted first: tags such as
// "de_DE.UTF-8" (POSIX locale settings) or "de-DE" (Windows). Each platform folder defines it.
#pragma once

#include <string>
#include <vector>

namespace vlt {

std::vector<std::string> system_languages();

}  // namespace vlt
