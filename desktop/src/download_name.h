// Where a download started by the page is saved: the suggested name reduced to a plain file name,
// and a numbered variant when that name is taken. No GTK here.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vlt {

// The last path segment of `suggested`, without control characters; "download" when nothing
// usable is left. "../../x.csv" -> "x.csv", "a\\b.txt" -> "b.txt", ".." -> "download".
std::string sanitize_download_name(std::string_view suggested);

// Whether a file of that name is there, a dangling link too (a write would follow it): the one
// answer to "already exists" for downloads and reports on every platform.
bool name_taken(const std::filesystem::path& path);

// `dir`/`name` if free, else "stem (1).ext", "stem (2).ext", ...; nullopt if all are taken.
std::optional<std::filesystem::path> free_destination(
    const std::filesystem::path& dir, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace vlt
