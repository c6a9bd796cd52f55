// Where the platform's installers put the Ollama program, in the order they are tried; each
// platform folder defines it.
#pragma once

#include <string>
#include <vector>

namespace vlt {

std::vector<std::string> default_ollama_paths();

}  // namespace vlt
