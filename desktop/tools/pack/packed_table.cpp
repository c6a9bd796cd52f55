/*
 * Builds the asset table from the source files: each distinct content is compressed once, the keys
 * are placed by a perfect hash, and the table is then made of views into strings this object owns.
 * Those strings must not move or change afterwards.
 */
#include "packed_table.h"

#include <map>

#include "brotli_compress.h"
#include "digest.h"
#include "nonce_placeholders.h"
#include "pack_error.h"
#include "perfect_hash.h"

namespace vlt::pack {

PackedTable::PackedTable(const SourceFiles& files) {
  std::vector<std::string> keys;
  std::vector<std::uint32_t> blob_of;
  std::vector<std::uint32_t> plain_sizes;
  std::map<std::string, std::uint32_t> blob_by_content;
  for (const auto& [key, source] : files) {  // key order: blob numbers follow first use
    if (!key.starts_with('/')) throw PackError("a key must start with '/': " + key);
    std::string plain = is_html_key(key) ? insert_nonce_placeholders(source) : source;
    if (plain.size() > UINT32_MAX) throw PackError("file too large: " + key);
    if (is_script_key(key)) hash_text_.push_back(sha256_source(source));
    // The number offered is the index the next blob would get, and a known content keeps its old
    // one: contents A, B, A give 0, 1, 0.
    auto [it, added] = blob_by_content.try_emplace(std::move(plain),
                                                   static_cast<std::uint32_t>(compressed_.size()));
    if (added) {
      compressed_.push_back(brotli_compress(it->first));
      plain_sizes.push_back(static_cast<std::uint32_t>(it->first.size()));
    }
    keys.push_back(key);
    blob_of.push_back(it->second);
  }

  PerfectHash hash = build_perfect_hash(keys);
  keys_.resize(keys.size());
  std::vector<std::uint32_t> blob_in_slot(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Key and blob number move to the same slot: if slot_of is 2, 0, 1, the slots hold keys 1, 2,
    // 0.
    keys_[hash.slot_of[i]] = std::move(keys[i]);
    blob_in_slot[hash.slot_of[i]] = blob_of[i];
  }
  seeds_ = std::move(hash.seeds);

  // Views are taken only now that no vector above grows any more.
  for (std::size_t s = 0; s < keys_.size(); ++s) slots_.push_back({keys_[s], blob_in_slot[s]});
  for (std::size_t b = 0; b < compressed_.size(); ++b) blobs_.push_back({compressed_[b], plain_sizes[b]});
  for (const std::string& h : hash_text_) script_hashes_.push_back(h);
  table_ = AssetTable{slots_, seeds_, blobs_, script_hashes_};
}

}  // namespace vlt::pack
