#include "ollama_paths.h"

namespace vlt {

// Ollama's install script, a distribution's package, Homebrew on macOS.
std::vector<std::string> default_ollama_paths() {
  return {"/usr/local/bin/ollama", "/usr/bin/ollama", "/opt/homebrew/bin/ollama"};
}

}  // namespace vlt
