/*
 * Searches for one seed per bucket such that asset_slot gives every key its own slot. Bucket and
 * slot both come from a key's single asset_key_hash value, so the seeds hold only for these hash
 * functions, this key count and this bucket count.
 */
#include "perfect_hash.h"

#include <algorithm>

#include "asset_table.h"
#include "pack_error.h"

namespace vlt::pack {
namespace {

// Caps the search at 4194304 seeds per bucket, so it ends with an error instead of running on.
constexpr std::uint32_t kSeedLimit = 1u << 22;

}  // namespace

PerfectHash build_perfect_hash(std::span<const std::string> keys) {
  PerfectHash result;
  const std::size_t n = keys.size();
  if (n == 0) return result;
  // About two keys per bucket: 5 keys give 3 buckets.
  const std::size_t bucket_count = std::max<std::size_t>(1, (n + 1) / 2);

  std::vector<std::uint64_t> hashes(n);
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) {
    hashes[i] = asset_key_hash(keys[i]);
    buckets[asset_bucket(hashes[i], bucket_count)].push_back(i);
  }
  // Equal hashes share a bucket, so comparing within buckets is enough. No seed could separate
  // such keys, as the slot depends only on hash, seed and n.
  for (const auto& bucket : buckets) {
    for (std::size_t a = 0; a < bucket.size(); ++a) {
      for (std::size_t b = a + 1; b < bucket.size(); ++b) {
        if (hashes[bucket[a]] == hashes[bucket[b]]) {
          throw PackError("keys " + keys[bucket[a]] + " and " + keys[bucket[b]] +
                          " have the same hash");
        }
      }
    }
  }

  std::vector<std::size_t> order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  result.seeds.assign(bucket_count, 0);
  result.slot_of.assign(n, 0);
  std::vector<bool> taken(n, false);
  std::vector<std::size_t> trial;
  for (std::size_t b : order) {
    const auto& bucket = buckets[b];
    if (bucket.empty()) break;  // sorted: only empty buckets remain, their seed stays 0
    std::uint32_t seed = 0;
    for (;; ++seed) {
      if (seed == kSeedLimit) throw PackError("no perfect hash seed found");
      trial.clear();
      bool ok = true;
      for (std::size_t k : bucket) {
        std::size_t slot = asset_slot(hashes[k], seed, n);
        // taken covers buckets already placed; trial catches two keys of this bucket meeting in
        // one slot.
        if (taken[slot] || std::find(trial.begin(), trial.end(), slot) != trial.end()) {
          ok = false;
          break;
        }
        trial.push_back(slot);
      }
      if (ok) break;
    }
    result.seeds[b] = seed;
    // trial was filled in bucket order, so trial[i] belongs to bucket[i].
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      taken[trial[i]] = true;
      result.slot_of[bucket[i]] = static_cast<std::uint32_t>(trial[i]);
    }
  }
  return result;
}

}  // namespace vlt::pack
