// Shared fixtures of the asset store's tests: the fixture archive packed in memory, and scratch
// folders for page/archive layouts that only one test needs.
#pragma once


#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "packed_table.h"
#include "page_sources.h"
#include "temp_folder.h"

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
  const std::filesystem::path& path() const { return folder_.path(); }

  void write(const std::string& relative, std::string_view bytes) const {
    std::filesystem::path file = path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

 private:
  test::TempFolder folder_{"vlt-pack"};
};

}  // namespace vlt::testing
