// The user's folders as Windows names them (Known Folders), in UTF-8.
#pragma once

#include <filesystem>

namespace vlt {

// %LOCALAPPDATA%: the program's data and the per-user installs live under it. Empty when unknown.
std::filesystem::path local_app_data_folder();

// The user's Downloads folder, wherever the user moved it. Empty when unknown.
std::filesystem::path downloads_folder();

}  // namespace vlt
