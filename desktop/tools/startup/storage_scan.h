// Finds a text in what a program left on disk, as a secret would be left in its storage folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vlt::scan {

// The files under `dir` (relative to it) that hold `text` in UTF-8 or in UTF-16LE, the form
// WebKit's local storage keys its text in. `text` is ASCII. Bytes SQLite has freed or not yet
// moved out of its journal count too: this asks whether the text ever reached the disk.
std::vector<std::string> files_holding(const std::filesystem::path& dir, const std::string& text);

// The keys of the local storage items under `dir` (every WebKit `*.localstorage` database, its
// journal read as SQLite reads it) whose value holds `text`: what the page keeps now, whatever
// old bytes the database still has in its free space. Opened read-only; a file that is no
// database is an error.
std::vector<std::string> stored_items_holding(const std::filesystem::path& dir, const std::string& text);

}  // namespace vlt::scan
