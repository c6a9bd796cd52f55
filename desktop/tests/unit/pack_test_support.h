// Shared fixtures of the asset store's tests: the fixture archive packed in memory, and scratch
// folders for page/archive layouts that only one test needs.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "packed_table.h"
#include "page_sources.h"

namespace vlt::testing {

inline std::filesystem::path fixture_archive() { return std::filesystem::path(VLT_TEST_DATA_DIR) / "archive"; }

// The fixture's newest release doubles as the current page, packed as version 2.4.26.
inline std::filesystem::path fixture_page() { return fixture_archive() / "v/2.4.25/stable"; }

inline const pack::SourceFiles& fixture_sources() {
  static const pack::SourceFiles files = pack::gather_sources(fixture_page(), fixture_archive(), "2.4.26");
  return files;
}

inline const pack::PackedTable& fixture_table() {
  static const pack::PackedTable table(fixture_sources());
  return table;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vlt-pack-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("mkdtemp failed");
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void write(const std::string& relative, std::string_view bytes) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace vlt::testing
