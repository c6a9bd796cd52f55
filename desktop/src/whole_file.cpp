#include "whole_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "bridge.h"

namespace vlt {

void write_whole_file(const std::filesystem::path& file, const std::string& text, std::string_view what) {
  const std::string failed = "Failed to keep " + std::string(what) + ": ";
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) throw CommandError(failed + ec.message());
  std::filesystem::path part = file;
  // Appends to the file name, so the part stays in the same folder and the rename does not cross
  // file systems.
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write error that shows up only then is still caught by the
    // check below.
    out.close();
    if (!out) throw CommandError(failed + std::strerror(errno));
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    throw CommandError(failed + ec.message());
  }
}

std::optional<std::string> read_small_file(const std::filesystem::path& file, std::size_t limit) {
  // Checked before the open: opening a named pipe waits for a writer, and no portable open can be
  // told not to. Between the check and the open the file could still be swapped for a pipe by
  // someone who can write the program's data folder; whatever it has become, the read below stays
  // bounded and an overlong text reads as absent.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::status(file, ec)) || ec) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > limit) return std::nullopt;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace vlt
