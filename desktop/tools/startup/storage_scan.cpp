/*
 * Searches the files under a folder for a text and names the places that hold it. files_holding
 * looks at the raw bytes of every regular file, while stored_items_holding opens local storage
 * databases and checks the value of each row. Both walk with each_file and match with one Needle.
 */
#include "storage_scan.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace vlt::scan {
namespace {

// The text in both forms it is looked for in, made once per search.
struct Needle {
  // The wide form puts a zero byte after each character, which is UTF-16LE for ASCII: "ab" becomes
  // 61 00 62 00. Other characters would not match in that form.
  std::string plain, wide;
  explicit Needle(const std::string& ascii) : plain(ascii) {
    for (char c : ascii) wide += std::string{c, '\0'};
  }
  bool in(const std::string& bytes) const {
    return bytes.find(plain) != std::string::npos || bytes.find(wide) != std::string::npos;
  }
};

template <typename Visit>
void each_file(const std::filesystem::path& dir, Visit visit) {
  namespace fs = std::filesystem;
  // A missing folder or a failed step ends the walk without an exception, so the result may be
  // empty or partial.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec)) visit(it->path());
  }
}

}  // namespace

std::vector<std::string> files_holding(const std::filesystem::path& dir, const std::string& text) {
  const Needle needle(text);
  std::vector<std::string> found;
  each_file(dir, [&](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (needle.in(bytes)) found.push_back(std::filesystem::relative(path, dir).string());
  });
  return found;
}

std::vector<std::string> stored_items_holding(const std::filesystem::path& dir, const std::string& text) {
  const Needle needle(text);
  std::vector<std::string> found;
  each_file(dir, [&](const std::filesystem::path& path) {
    if (path.extension() != ".localstorage") return;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands back a handle even when opening fails, so it is owned before rc is
    // checked. Being declared before rows, it is closed after the statement is finalized, as
    // sqlite3_close requires.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(raw, "SELECT key, value FROM ItemTable", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) throw std::runtime_error(path.string() + ": " + sqlite3_errmsg(raw));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> rows(stmt, sqlite3_finalize);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      // Read as a blob to get the stored bytes unconverted; an empty value comes back as null.
      const auto* value = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
      std::string bytes(value ? value : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
      if (needle.in(bytes)) found.push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(path.string() + ": " + sqlite3_errmsg(raw));
  });
  return found;
}

}  // namespace vlt::scan
