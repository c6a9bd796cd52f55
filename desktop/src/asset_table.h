// The layout of the asset table that the packer generates as C++ source (or builds in memory for
// tests). Everything here is constant data: a lookup costs one key hash, one slot computation and
// one key comparison, and nothing is indexed at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vlt {

// One file of the store. `blob` indexes AssetTable::blobs; files with identical bytes share a blob.
struct AssetEntry {
  std::string_view key;  // "/index.html", "/v/2.4.26/stable/app.js", ...
  std::uint32_t blob;
};

// One Brotli stream and the size of the bytes it decodes to.
struct AssetBlob {
  std::string_view brotli;
  std::uint32_t plain_size;
};

struct AssetTable {
  std::span<const AssetEntry> slots;      // entries in perfect-hash slot order
  std::span<const std::uint32_t> seeds;   // one displacement seed per bucket
  std::span<const AssetBlob> blobs;
  // 'sha256-…' of every .js key, key order. Inline elements of HTML files carry nonces instead.
  std::span<const std::string_view> script_hashes;
};

// The table compiled into the program (defined by the generated source).
extern const AssetTable kEmbeddedAssets;

// Nonce placeholders the packer writes into inline <style>/<script> elements. ESC is a parse error
// in HTML text, so real pages never contain them (the packer refuses input that does).
inline constexpr std::string_view kStyleNoncePlaceholder = "\x1bvlt-style-nonce\x1b";
inline constexpr std::string_view kScriptNoncePlaceholder = "\x1bvlt-script-nonce\x1b";

// Files that get placeholders at build time and a policy header when served.
constexpr bool is_html_key(std::string_view key) { return key.ends_with(".html"); }
constexpr bool is_script_key(std::string_view key) { return key.ends_with(".js"); }

// FNV-1a over the key, finished with a 64-bit mixer so both halves are usable.
constexpr std::uint64_t mix64(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

constexpr std::uint64_t asset_key_hash(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return mix64(h);
}

constexpr std::size_t asset_bucket(std::uint64_t hash, std::size_t buckets) {
  return static_cast<std::size_t>((hash >> 32) % buckets);
}

// The seed displaces a bucket's keys; the packer searches seeds until every slot is distinct.
constexpr std::size_t asset_slot(std::uint64_t hash, std::uint32_t seed, std::size_t slots) {
  return static_cast<std::size_t>(mix64(hash ^ (0x9e3779b97f4a7c15ULL * (seed + 1ULL))) % slots);
}

// The entry stored under exactly `key`, or nullptr.
constexpr const AssetEntry* find_asset(const AssetTable& table, std::string_view key) {
  if (table.slots.empty() || table.seeds.empty()) return nullptr;
  std::uint64_t h = asset_key_hash(key);
  std::uint32_t seed = table.seeds[asset_bucket(h, table.seeds.size())];
  const AssetEntry& e = table.slots[asset_slot(h, seed, table.slots.size())];
  return e.key == key ? &e : nullptr;
}

}  // namespace vlt
