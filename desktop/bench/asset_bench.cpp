// Cost of serving from the embedded table, against plain Brotli decoding of the same bytes.
// Each iteration covers every key of the table (or every HTML key for the *Html variants).
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <string>
#include <vector>

#include "asset_store.h"
#include "asset_table.h"

namespace {

using vlt::AssetStore;

// The keys come back in list() order, sorted by key, and are copied into strings before timing
// starts, so the measured loops pay for neither the listing nor the filter.
std::vector<std::string> keys(bool html_only) {
  std::vector<std::string> out;
  for (const vlt::AssetListing& line : AssetStore::embedded().list()) {
    if (!html_only || vlt::is_html_key(line.key)) out.emplace_back(line.key);
  }
  return out;
}

// Runs after the timed loop. The find() result is used without a null check, so ks must come from
// keys(), which lists the same table. Sizes are summed per key, so a blob shared by two keys
// counts twice: 3 keys of 100 plain bytes over 10 iterations report 30 items and 3000 bytes.
void set_counters(benchmark::State& state, const std::vector<std::string>& ks) {
  std::size_t bytes = 0;
  for (const std::string& k : ks) {
    const vlt::AssetEntry* e = AssetStore::embedded().find(k);
    bytes += vlt::kEmbeddedAssets.blobs[e->blob].plain_size;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ks.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Lookup(benchmark::State& state) {
  const AssetStore& store = AssetStore::embedded();
  std::vector<std::string> ks = keys(false);
  for (auto _ : state) {
    for (const std::string& k : ks) benchmark::DoNotOptimize(store.find(k));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ks.size()));
}

// The baseline: BrotliDecoderDecompress into a new buffer of the known plain size.
void decode_plain(benchmark::State& state, bool html_only) {
  std::vector<std::string> ks = keys(html_only);
  std::vector<vlt::AssetBlob> blobs;
  // Keys are resolved to blobs up front, which keeps lookup cost out of the baseline. An AssetBlob
  // holds only a view and a size, so no compressed bytes are copied.
  for (const std::string& k : ks) blobs.push_back(vlt::kEmbeddedAssets.blobs[AssetStore::embedded().find(k)->blob]);
  for (auto _ : state) {
    for (const vlt::AssetBlob& b : blobs) {
      std::string plain(b.plain_size, '\0');
      // In-out argument: buffer capacity going in, decoded length coming out, hence set afresh for
      // each blob.
      std::size_t size = plain.size();
      BrotliDecoderDecompress(b.brotli.size(), reinterpret_cast<const std::uint8_t*>(b.brotli.data()), &size,
                              reinterpret_cast<std::uint8_t*>(plain.data()));
      benchmark::DoNotOptimize(plain.data());
    }
  }
  set_counters(state, ks);
}

void serve(benchmark::State& state, bool html_only) {
  const AssetStore& store = AssetStore::embedded();
  std::vector<std::string> ks = keys(html_only);
  for (auto _ : state) {
    // Each key is passed as a request path, so the time also covers request_key, the content type
    // and, for HTML, nonces and the policy.
    for (const std::string& k : ks) benchmark::DoNotOptimize(store.serve(k));
  }
  set_counters(state, ks);
}

void BM_BrotliDecode(benchmark::State& state) { decode_plain(state, false); }
void BM_Serve(benchmark::State& state) { serve(state, false); }
void BM_BrotliDecodeHtml(benchmark::State& state) { decode_plain(state, true); }
void BM_ServeHtml(benchmark::State& state) { serve(state, true); }

BENCHMARK(BM_Lookup);
BENCHMARK(BM_BrotliDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Serve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrotliDecodeHtml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServeHtml)->Unit(benchmark::kMicrosecond);

}  // namespace
