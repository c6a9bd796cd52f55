/*
 * Writes small files through a ".part" neighbour and reads them back with a size limit.
 */
#include "whole_file.h"

#include <cerrno>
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
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than `limit` is the normal case: the read stops early and gcount gives the real
  // length.
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace vlt
