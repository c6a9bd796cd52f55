/*
 * Looks up a user folder through the shell and returns it as a path, empty when the lookup fails.
 */
#include "known_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace vlt {
namespace {

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  std::filesystem::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw)) && raw) path = raw;
  // Runs after a failed lookup too; CoTaskMemFree accepts null.
  CoTaskMemFree(raw);
  return path;
}

}  // namespace

std::filesystem::path local_app_data_folder() { return known_folder(FOLDERID_LocalAppData); }

std::filesystem::path downloads_folder() { return known_folder(FOLDERID_Downloads); }

}  // namespace vlt
