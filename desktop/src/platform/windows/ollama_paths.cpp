#include "known_folders.h"
#include "ollama_paths.h"

namespace vlt {

// The machine-wide installs first, then the installer's per-user default.
std::vector<std::string> default_ollama_paths() {
  std::vector<std::string> paths = {"C:\\Program Files\\Ollama\\ollama.exe",
                                    "C:\\Program Files (x86)\\Ollama\\ollama.exe"};
  std::filesystem::path local = local_app_data_folder();
  if (!local.empty()) paths.push_back((local / "Programs" / "Ollama" / "ollama.exe").string());
  return paths;
}

}  // namespace vlt
