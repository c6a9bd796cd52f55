// Hash-and-displace: keys are hashed once into buckets; each bucket gets the first seed that sends
// all its keys to free slots. Biggest buckets go first, while most slots are still free. The
// result is minimal: n keys fill exactly n slots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vlt::pack {

struct PerfectHash {
  std::vector<std::uint32_t> seeds;    // one per bucket
  std::vector<std::uint32_t> slot_of;  // the slot of keys[i]
};

// Keys must be distinct; throws PackError otherwise.
PerfectHash build_perfect_hash(std::span<const std::string> keys);

}  // namespace vlt::pack
