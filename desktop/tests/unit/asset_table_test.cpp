// Properties every generated or packed table must have, checked on the fixture (against its source
// bytes) and on the table compiled into this program.
#include <gtest/gtest.h>

#include <set>

#include "asset_store.h"
#include "asset_table.h"
#include "digest.h"
#include "nonce_placeholders.h"
#include "pack_test_support.h"
#include "perfect_hash.h"

namespace vlt {
namespace {

void expect_every_key_finds_itself(const AssetTable& table) {
  std::set<std::string_view> keys;
  for (const AssetEntry& e : table.slots) {
    EXPECT_TRUE(keys.insert(e.key).second) << "duplicate key " << e.key;
    EXPECT_EQ(find_asset(table, e.key), &e) << e.key;
  }
  for (const char* missing : {"", "/", "/index.htm", "/Index.html", "/index.html/", "/dist/update.json",
                              "/v/2.4.20/stable/index.html"}) {
    EXPECT_EQ(find_asset(table, missing), nullptr) << missing;
  }
}

TEST(AssetTable, FixtureKeysFindThemselvesAndNothingElse) {
  const AssetTable& table = testing::fixture_table().table();
  EXPECT_EQ(table.slots.size(), testing::fixture_sources().size());
  expect_every_key_finds_itself(table);
}

TEST(AssetTable, FixtureEntriesDecodeToTheirSources) {
  const AssetTable& table = testing::fixture_table().table();
  AssetStore store(table);
  for (const auto& [key, source] : testing::fixture_sources()) {
    const AssetEntry* e = store.find(key);
    ASSERT_NE(e, nullptr) << key;
    std::string expected = is_html_key(key) ? pack::insert_nonce_placeholders(source) : source;
    EXPECT_EQ(store.decode(*e), expected) << key;
  }
}

TEST(AssetTable, FixtureStoresIdenticalContentOnce) {
  const auto& sources = testing::fixture_sources();
  std::set<std::string> distinct;
  for (const auto& [key, source] : sources) distinct.insert(source);
  const AssetTable& table = testing::fixture_table().table();
  EXPECT_EQ(table.blobs.size(), distinct.size());
  AssetStore store(table);
  // Stable and beta of one release share every blob.
  EXPECT_EQ(store.find("/v/2.4.21/stable/app.js")->blob, store.find("/v/2.4.21/beta/app.js")->blob);
  EXPECT_EQ(store.find("/v/2.4.26/stable/index-dev.html")->blob, store.find("/index-dev.html")->blob);
  EXPECT_NE(store.find("/v/2.4.21/stable/app.js")->blob, store.find("/v/2.4.19/stable/app.js")->blob);
}

TEST(AssetTable, EmbeddedKeysFindThemselvesAndNothingElse) {
  expect_every_key_finds_itself(kEmbeddedAssets);
  EXPECT_NE(find_asset(kEmbeddedAssets, "/index.html"), nullptr);
  EXPECT_NE(find_asset(kEmbeddedAssets, "/versions.json"), nullptr);
}

// The embedded sources are not at hand here, so each entry is tied to them in other ways: the
// stream decodes to exactly its recorded size, every script matches its recorded hash, and the
// current release folders hold the root's bytes.
TEST(AssetTable, EmbeddedEntriesDecode) {
  const AssetStore& store = AssetStore::embedded();
  std::vector<std::string> script_hashes;
  for (const AssetListing& line : store.list()) {
    const AssetEntry* e = store.find(line.key);
    std::optional<std::string> plain = store.decode(*e);
    ASSERT_TRUE(plain) << line.key;
    EXPECT_EQ(plain->size(), line.plain_size) << line.key;
    if (is_script_key(line.key)) script_hashes.push_back(pack::sha256_source(*plain));
  }
  ASSERT_EQ(script_hashes.size(), kEmbeddedAssets.script_hashes.size());
  for (std::size_t i = 0; i < script_hashes.size(); ++i) {
    EXPECT_EQ(script_hashes[i], kEmbeddedAssets.script_hashes[i]) << i;
  }
  const std::string current = "/v/" VLT_VERSION "/stable";
  for (const char* root : {"/index.html", "/app.js", "/chart.min.js"}) {
    const AssetEntry* copy = store.find(current + root);
    if (copy == nullptr) continue;  // an archived folder of this version may differ from the root
    EXPECT_EQ(store.decode(*copy), store.decode(*store.find(root))) << root;
  }
}

TEST(PerfectHash, EverySizeGetsDistinctSlots) {
  for (std::size_t n : {0u, 1u, 2u, 3u, 7u, 64u, 370u, 2000u}) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n; ++i) keys.push_back("/v/2.4." + std::to_string(i) + "/stable/app.js");
    pack::PerfectHash h = pack::build_perfect_hash(keys);
    std::set<std::uint32_t> slots(h.slot_of.begin(), h.slot_of.end());
    EXPECT_EQ(slots.size(), n) << n;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t hash = asset_key_hash(keys[i]);
      std::uint32_t seed = h.seeds[asset_bucket(hash, h.seeds.size())];
      ASSERT_EQ(asset_slot(hash, seed, n), h.slot_of[i]) << n << " " << keys[i];
    }
  }
}

}  // namespace
}  // namespace vlt
