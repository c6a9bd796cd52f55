#include "storage_scan.h"

#include <fstream>
#include <iterator>

namespace vlt::scan {

std::vector<std::string> files_holding(const std::filesystem::path& dir, const std::string& text) {
  namespace fs = std::filesystem;
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos) {
      found.push_back(fs::relative(it->path(), dir).string());
    }
  }
  return found;
}

}  // namespace vlt::scan
