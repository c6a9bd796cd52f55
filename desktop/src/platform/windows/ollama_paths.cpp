#include "known_folders.h"
#include "ollama_paths.h"
#include "utf8_path.h"

namespace vlt {

// The machine-wide installs first, then the installer's per-user default.
std::vector<std::string> default_ollama_paths() {
  std::vector<std::string> paths = {"C:\\Program Files\\Ollama\\ollama.exe",
                                    "C:\\Program Files (x86)\\Ollama\\ollama.exe"};
  std::filesystem::path local = local_app_data_folder();
  if (!local.empty()) paths.push_back(utf8_of(local / "Programs" / "Ollama" / "ollama.exe"));
  return paths;
}

}  // namespace vlt
