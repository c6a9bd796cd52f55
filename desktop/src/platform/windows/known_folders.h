// The user's folders as Windows names them (Known Folders), in UTF-8.
#pragma once

#include <filesystem>

namespace vlt {

// %LOCALAPPDATA%: the program's data and the per-user installs live under it. Empty when unknown.
std::filesystem::path local_app_data_folder();

// The user's Downloads folder: FOLDERID_Downloads (wherever the user moved it), else
// %USERPROFILE%\Downloads when that folder exists, else EMPTY. Callers refuse a download when it is
// empty: an empty folder joined with a name is a path relative to the working folder.
std::filesystem::path downloads_folder();

// The choice above from its parts: `known` as Windows names it (empty when it has none) and the
// user's profile folder (empty when unset). Only an absolute path is ever chosen.
std::filesystem::path choose_downloads_folder(const std::filesystem::path& known, const std::filesystem::path& profile);

}  // namespace vlt
