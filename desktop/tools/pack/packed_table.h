// The asset table built in memory from source files: placeholders inserted into HTML, identical
// contents stored once as Brotli streams, script hashes computed, perfect-hash slots assigned.
// table() is served by AssetStore directly; the generated C++ source is written from it too.
#pragma once

#include <string>
#include <vector>

#include "asset_table.h"
#include "page_sources.h"

namespace vlt::pack {

class PackedTable {
 public:
  explicit PackedTable(const SourceFiles& files);
  // The views below point into this object's own storage.
  PackedTable(const PackedTable&) = delete;
  PackedTable& operator=(const PackedTable&) = delete;

  const AssetTable& table() const { return table_; }

 private:
  std::vector<std::string> keys_;         // slot order
  std::vector<std::string> compressed_;   // blob order
  std::vector<std::string> hash_text_;
  std::vector<AssetEntry> slots_;
  std::vector<std::uint32_t> seeds_;
  std::vector<AssetBlob> blobs_;
  std::vector<std::string_view> script_hashes_;
  AssetTable table_;
};

}  // namespace vlt::pack
