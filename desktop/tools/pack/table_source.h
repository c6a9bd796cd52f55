// Writes an asset table as C++ source that defines vlt::kEmbeddedAssets as constant data.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "asset_table.h"

namespace vlt::pack {

// A C++ string literal for any bytes: printable ASCII as is, the rest as three-digit octal escapes
// (never ambiguous with a following digit), split into lines of about `width` characters.
std::string cpp_literal(std::string_view bytes, std::size_t width = 100);

void write_table_source(const AssetTable& table, std::ostream& out);

}  // namespace vlt::pack
