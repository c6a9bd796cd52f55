/*
 * Checks which stored file a request path ends up at and what is answered for it. Paths go through
 * AssetStore::serve, and the answer is compared by key, content type, presence of a policy, or
 * body. The shared fixture supplies a realistic layout of releases, while a small table packed
 * inside one test isolates the order of the lookups. The last two tests use an empty table and
 * copies with damaged blobs, to separate finding an entry from being able to answer with it.
 */
#include <gtest/gtest.h>

#include "asset_store.h"
#include "pack_test_support.h"

namespace vlt {
namespace {

using testing::fixture_table;

// The key column names the entry finally served, not the path asked for. For example
// /v/2.4.25/stable/index-dev gains .html inside its release, while /v/2.4.20/stable/index.html has
// no entry there and ends at the root page. Dot segments are not folded: the path with ../ in it
// simply matches no key.
TEST(AssetResolution, FallbackChainOnFixture) {
  static const struct {
    const char* path;
    const char* key;
    const char* type;
  } cases[] = {
      {"", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/v/2.4.21/beta/", "/v/2.4.21/beta/index.html", "text/html"},
      {"/v/2.4.21/stable/index.html", "/v/2.4.21/stable/index.html", "text/html"},
      {"/v/2.4.26/beta/", "/v/2.4.26/beta/index.html", "text/html"},  // current page as a release
      {"/v/2.4.26/stable/app.js", "/v/2.4.26/stable/app.js", "text/javascript"},
      {"/v/2.4.20/stable/index.html", "/index.html", "text/html"},      // no such release
      {"/v/2.4.24/stable/index-dev.html", "/index.html", "text/html"},  // not in that release
      {"/v/2.4.25/stable/index-dev", "/v/2.4.25/stable/index-dev.html", "text/html"},
      {"/app", "/index.html", "text/html"},
      {"/app.js", "/app.js", "text/javascript"},
      {"/app.css", "/app.css", "text/css"},
      {"/versions.json", "/versions.json", "application/json"},
      {"/icons%2Ficon-64.png", "/icons/icon-64.png", "image/png"},
      {"/icons/icon-64.png/", "/icons/icon-64.png", "image/png"},
      {"/dist/update.json", "/index.html", "text/html"},  // a missing JSON file answers HTML
      {"/%ZZ", "/index.html", "text/html"},
      {"/app%FF.js", "/index.html", "text/html"},
      {"/v/2.4.21/stable/../../../index.html", "/index.html", "text/html"},
  };
  AssetStore store(fixture_table().table());
  for (const auto& c : cases) {
    std::optional<AssetAnswer> a = store.serve(c.path);
    // Fatal, since the lines below dereference the answer.
    ASSERT_TRUE(a) << c.path;
    EXPECT_EQ(a->key, c.key) << c.path;
    EXPECT_EQ(a->content_type, c.type) << c.path;
    // Whether a policy is present follows the resolved key, not the requested path:
    // /dist/update.json falls back to /index.html and so must carry one.
    EXPECT_EQ(a->content_security_policy.has_value(), std::string_view(c.key).ends_with(".html"))
        << c.path;
  }
}

// Each pair is served by two separate calls, so only pages whose bodies hold no nonce can be
// listed here; a fresh nonce would make the two bodies differ.
TEST(AssetResolution, SameFileSameBytes) {
  AssetStore store(fixture_table().table());
  static const struct {
    const char* a;
    const char* b;
  } cases[] = {
      {"/", "/index.html"},
      {"/v/2.4.21/beta/", "/v/2.4.21/stable/index.html"},
      {"/v/2.4.26/stable/app.js", "/app.js"},
      {"/nowhere", "/index.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store.serve(c.a)->body, store.serve(c.b)->body) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(store.serve("/app.js")->body, testing::fixture_sources().at("/app.js"));
}

// Fixes the order exact key, then .html, then /index.html, then the root page. /a has all of these
// and answers with the exact key, and /b has two and answers "b.html". /b/ loses its slash first,
// so it also reaches /b.html before /b/index.html.
TEST(AssetResolution, ChainOrder) {
  pack::SourceFiles files = {
      {"/index.html", "root"}, {"/a", "a"}, {"/a.html", "a.html"}, {"/a/index.html", "a/index"},
      {"/b.html", "b.html"}, {"/b/index.html", "b/index"}, {"/c/index.html", "c/index"},
  };
  pack::PackedTable packed(files);
  AssetStore store(packed.table());
  static const struct {
    const char* path;
    const char* body;
  } cases[] = {
      {"/a", "a"}, {"/b", "b.html"}, {"/b/", "b.html"}, {"/c", "c/index"}, {"/d", "root"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store.serve(c.path)->body, c.body) << c.path;
  }
}

// The fallback to the root page needs an /index.html entry, so with no entries even "/" gives no
// answer instead of an empty page.
TEST(AssetResolution, EmptyTableHasNoAnswer) {
  AssetTable empty{};
  AssetStore store(empty);
  EXPECT_FALSE(store.serve("/"));
  EXPECT_FALSE(store.resolve("/app.js"));
}

TEST(AssetResolution, DamagedBlobIsNoAnswer) {
  const AssetTable& good = fixture_table().table();
  // The blob lists are copied so that the damage stays out of the fixture table shared with other
  // tests.
  std::vector<AssetBlob> blobs(good.blobs.begin(), good.blobs.end());
  for (AssetBlob& b : blobs) b.brotli = b.brotli.substr(0, b.brotli.size() / 2);  // cut short
  std::vector<AssetBlob> sized(good.blobs.begin(), good.blobs.end());
  for (AssetBlob& b : sized) b.plain_size += 1;  // recorded size disagrees with the stream
  for (const auto& damaged : {blobs, sized}) {
    // Only the blobs are swapped and the slots stay intact. That is why resolve still finds
    // /app.js while serve, which has to decode the blob, gives nothing.
    AssetTable table = good;
    table.blobs = damaged;
    AssetStore store(table);
    EXPECT_TRUE(store.resolve("/app.js"));
    EXPECT_FALSE(store.serve("/app.js"));
    EXPECT_FALSE(store.serve("/"));
  }
}

}  // namespace
}  // namespace vlt
