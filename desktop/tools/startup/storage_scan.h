// Finds a text in files on disk, as a secret would be left in a program's storage folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vlt::scan {

// The files under `dir` (relative to it) that hold `text` in UTF-8 or in UTF-16LE, the form
// WebKit's local storage keeps its text in. `text` is ASCII.
std::vector<std::string> files_holding(const std::filesystem::path& dir, const std::string& text);

}  // namespace vlt::scan
