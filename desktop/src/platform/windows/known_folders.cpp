#include "known_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <system_error>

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

std::filesystem::path environment_folder(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

}  // namespace

std::filesystem::path local_app_data_folder() { return known_folder(FOLDERID_LocalAppData); }

std::filesystem::path choose_downloads_folder(const std::filesystem::path& known, const std::filesystem::path& profile) {
  if (known.is_absolute()) return known;
  if (!profile.is_absolute()) return {};
  std::error_code ec;
  std::filesystem::path fallback = profile / L"Downloads";
  return std::filesystem::is_directory(fallback, ec) ? fallback : std::filesystem::path();
}

std::filesystem::path downloads_folder() {
  return choose_downloads_folder(known_folder(FOLDERID_Downloads), environment_folder(L"USERPROFILE"));
}

}  // namespace vlt
