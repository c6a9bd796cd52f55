// Small files the program keeps for its next start (the window colour, the language): written
// whole or not at all, read with a size limit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vlt {

// Into a file beside it first, then renamed over it, so a crash leaves the old text or the new.
// Throws CommandError "Failed to keep <what>: <reason>".
void write_whole_file(const std::filesystem::path& file, const std::string& text, std::string_view what);

// The text of `file` with its line ends taken off; nullopt (absent) unless it is a regular file
// (a symlink to one counts) of at most `limit` bytes that opens: a named pipe, a folder or a device
// in its place reads as absent, never as a wait or an endless read.
std::optional<std::string> read_small_file(const std::filesystem::path& file, std::size_t limit);

}  // namespace vlt
