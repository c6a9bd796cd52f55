/*
 * Turns a request path into a complete answer from a constant table of Brotli streams. serve()
 * drives the work: the path resolves to an entry through the fallback chain, the entry's blob is
 * decoded, the content type is taken from the plain bytes, and HTML then gets fresh nonces with a
 * policy that names them. A failure in any of these steps yields nullopt, not a partial answer.
 * list() and totals() read the same table without decoding anything.
 */
#include "asset_store.h"

#include <brotli/decode.h>

#include <algorithm>

#include "asset_path.h"
#include "asset_table.h"
#include "content_policy.h"
#include "content_type.h"
#include "nonce.h"

namespace vlt {
namespace {

// Replaces every placeholder, each with its own nonce, and records the numbers in document order.
// False when the random source fails.
bool fill_nonces(std::string& html, PolicyAdditions& script, PolicyAdditions& style) {
  std::size_t pos = html.find('\x1b');
  if (pos == std::string::npos) return true;
  std::string out;
  out.reserve(html.size() + 64);
  // End of the input already copied to out; text between this and the next placeholder is still
  // owed.
  std::size_t copied = 0;
  for (; pos != std::string::npos; pos = html.find('\x1b', pos)) {
    std::string_view rest = std::string_view(html).substr(pos);
    PolicyAdditions* target = nullptr;
    std::size_t length = 0;
    if (rest.starts_with(kScriptNoncePlaceholder)) {
      target = &script, length = kScriptNoncePlaceholder.size();
    } else if (rest.starts_with(kStyleNoncePlaceholder)) {
      target = &style, length = kStyleNoncePlaceholder.size();
    } else {
      // An ESC that starts neither placeholder is ordinary text: copied stays put, so the byte
      // goes out with the next chunk.
      ++pos;
      continue;
    }
    std::optional<std::string> nonce = fresh_nonce();
    if (!nonce) return false;
    // For "ab", the 18-byte script placeholder and "c", this appends "ab" and the nonce, then
    // moves both positions to 20, from where the tail "c" is copied. The nonce is moved into the
    // list only after it has been written here.
    out.append(html, copied, pos - copied).append(*nonce);
    copied = pos += length;
    target->nonces.push_back(std::move(*nonce));
  }
  out.append(html, copied);
  html = std::move(out);
  return true;
}

}  // namespace

AssetStore::AssetStore(const AssetTable& table) : table_(table) {}

const AssetEntry* AssetStore::find(std::string_view key) const { return find_asset(table_, key); }

const AssetEntry* AssetStore::resolve_entry(std::string_view path) const {
  std::string key = request_key(path);
  const std::size_t length = key.size();
  for (std::string_view suffix : kFallbackSuffixes) {
    // Cuts off the suffix of the previous try, so "/about.html" becomes "/about" again before
    // "/index.html" is added.
    key.resize(length);
    key += suffix;
    if (const AssetEntry* e = find(key)) return e;
  }
  return find(kRootIndex);
}

std::optional<std::string_view> AssetStore::resolve(std::string_view path) const {
  const AssetEntry* e = resolve_entry(path);
  if (e == nullptr) return std::nullopt;
  return e->key;
}

std::optional<std::string> AssetStore::decode(const AssetEntry& entry) const {
  if (entry.blob >= table_.blobs.size()) return std::nullopt;
  const AssetBlob& blob = table_.blobs[entry.blob];
  std::string plain(blob.plain_size, '\0');
  // Passed as the buffer's capacity and overwritten with the decoded length. A longer stream fails
  // for lack of room; a shorter one is caught by the size comparison.
  std::size_t size = plain.size();
  // A stream that decodes to more or fewer bytes than recorded is as damaged as a broken one.
  BrotliDecoderResult r = BrotliDecoderDecompress(
      blob.brotli.size(), reinterpret_cast<const std::uint8_t*>(blob.brotli.data()), &size,
      reinterpret_cast<std::uint8_t*>(plain.data()));
  if (r != BROTLI_DECODER_RESULT_SUCCESS || size != blob.plain_size) return std::nullopt;
  return plain;
}

std::optional<AssetAnswer> AssetStore::serve(std::string_view path) const {
  const AssetEntry* found = resolve_entry(path);
  if (found == nullptr) return std::nullopt;
  const AssetEntry& entry = *found;
  std::optional<std::string> body = decode(entry);
  if (!body) return std::nullopt;

  AssetAnswer answer;
  answer.key = std::string(entry.key);
  answer.content_type = std::string(content_type_for(entry.key, *body));
  // Decided by the entry found, not the path asked for, so a path that falls back to the root
  // index gets a policy too.
  if (is_html_key(entry.key)) {
    PolicyAdditions script, style;
    if (!fill_nonces(*body, script, style)) return std::nullopt;
    script.hash_lists = {table_.script_hashes};
    answer.content_security_policy = compose_policy(configured_policy(), script, style);
  }
  answer.body = std::move(*body);
  return answer;
}

std::vector<AssetListing> AssetStore::list() const {
  std::vector<AssetListing> out;
  out.reserve(table_.slots.size());
  for (const AssetEntry& e : table_.slots) {
    std::uint32_t size = e.blob < table_.blobs.size() ? table_.blobs[e.blob].plain_size : 0;
    out.push_back({e.key, size, e.blob});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return out;
}

AssetTotals AssetStore::totals() const {
  AssetTotals t;
  t.entries = table_.slots.size();
  t.blobs = table_.blobs.size();
  // Walks blobs, not entries, so shared content counts once: two keys on one 100-byte blob add 100
  // here but 200 across list().
  for (const AssetBlob& b : table_.blobs) {
    t.compressed_bytes += b.brotli.size();
    t.plain_bytes += b.plain_size;
  }
  return t;
}

}  // namespace vlt
