// What the packer gathers: bundle lists, the current release folders, chart.sri, archive errors.
#include <gtest/gtest.h>

#include "digest.h"
#include "pack_error.h"
#include "pack_test_support.h"
#include "page_sources.h"
#include "release_versions.h"

namespace vlt::pack {
namespace {

using vlt::testing::TempDir;

// A version is exactly three decimal numbers joined by dots, with no sign, prefix, space or
// leading zero, though a plain 0 is fine. The last row has the right shape and is refused for the
// size of its first number.
TEST(ReleaseVersions, Parse) {
  static const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2.4.26", true}, {"0.0.0", true},  {"10.20.300", true}, {"2.4", false},   {"2.4.26.1", false},
      {"2.4.x", false}, {"2.04.1", false}, {"", false},        {"2..4", false},   {"-1.2.3", false},
      {"+1.2.3", false}, {"v2.4.26", false}, {"2.4.26 ", false}, {"99999999999.1.1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_version(c.text).has_value(), c.valid) << c.text;
  }
}

// Text order would put "10.0.0" first and "2.4.10" before "2.4.9", so the parts must be compared
// as numbers. The repeated "2.4.9" appears once: five entries go in and four come out.
TEST(ReleaseVersions, BundleListIsNumericallyAscending) {
  std::vector<std::string> versions = {"2.4.10", "2.4.9", "10.0.0", "2.4.26", "2.4.9"};
  EXPECT_EQ(bundle_list_json(versions), R"(["2.4.9", "2.4.10", "2.4.26", "10.0.0"])");
  EXPECT_EQ(bundle_list_json({}), "[]");
  std::vector<std::string> bad = {"2.4.26", "latest"};
  // One bad entry fails the whole list; it is not skipped.
  EXPECT_THROW(bundle_list_json(bad), PackError);
}

TEST(PageSources, FixtureArchiveBundleLists) {
  const SourceFiles& files = vlt::testing::fixture_sources();
  const char* expected = R"(["2.4.14", "2.4.19", "2.4.21", "2.4.24", "2.4.25", "2.4.26"])";
  EXPECT_EQ(files.at("/versions.json"), expected);
  EXPECT_EQ(files.at("/versions-beta.json"), expected);
  // Release folders carry no root-only files; the environment-less release has 8 files.
  for (const auto& [key, bytes] : files) {
    // Keys outside /v/ belong to the root page, where versions.json and chart.sri are expected.
    if (!key.starts_with("/v/")) continue;
    EXPECT_FALSE(key.ends_with("/versions.json") || key.ends_with("/chart.sri")) << key;
  }
  auto files_in = [&](const std::string& folder) {
    std::size_t n = 0;
    // starts_with gives a bool, which adds 0 or 1. The slash at the end of each folder name keeps
    // a longer version or channel name from being counted as well.
    for (const auto& [key, bytes] : files) n += key.starts_with(folder);
    return n;
  };
  EXPECT_EQ(files_in("/v/2.4.24/beta/"), 8u);
  EXPECT_EQ(files_in("/v/2.4.21/stable/"), 12u);
  EXPECT_EQ(files_in("/v/2.4.26/stable/"), 12u);  // the page folder, copied
  EXPECT_EQ(files_in("/v/2.4.20/"), 0u);
}

// An archive folder that does not exist counts as empty and is no error, so a first release can be
// packed. Both channels of the current version are then filled from the page.
TEST(PageSources, MissingOrEmptyArchiveHoldsOnlyTheCurrentRelease) {
  TempDir page, empty;
  page.write("index.html", "<p>now</p>");
  page.write("chart.min.js", "chart()");
  page.write("versions.json", "stale");  // generated lists replace the page's own
  for (std::filesystem::path archive : {empty.path(), empty.path() / "missing"}) {
    SourceFiles files = gather_sources(page.path(), archive, "2.4.26");
    EXPECT_EQ(files.at("/versions.json"), R"(["2.4.26"])");
    EXPECT_EQ(files.at("/v/2.4.26/beta/index.html"), "<p>now</p>");
    // The page brings no chart.sri, so one is made from the bytes of chart.min.js, with a line
    // feed at the end.
    EXPECT_EQ(files.at("/chart.sri"), sha384_integrity("chart()") + "\n");
    EXPECT_FALSE(files.contains("/v/2.4.26/stable/chart.sri"));
    EXPECT_FALSE(files.contains("/v/2.4.26/stable/versions.json"));
  }
}

// The choice is made for each channel folder by itself: stable exists in the archive and keeps its
// frozen bytes, while beta is missing there and is copied from the page. The version is still
// listed once, though it comes from both places.
TEST(PageSources, ArchivedFolderOfTheCurrentVersionWins) {
  TempDir page, archive;
  page.write("index.html", "current");
  page.write("chart.sri", "sha384-given");
  page.write(".hidden", "left out");
  archive.write("v/2.4.26/stable/index.html", "frozen");
  SourceFiles files = gather_sources(page.path(), archive.path(), "2.4.26");
  EXPECT_EQ(files.at("/v/2.4.26/stable/index.html"), "frozen");
  EXPECT_EQ(files.at("/v/2.4.26/beta/index.html"), "current");
  // A chart.sri supplied by the page is taken over unchanged, without an added line feed.
  EXPECT_EQ(files.at("/chart.sri"), "sha384-given");
  EXPECT_FALSE(files.contains("/.hidden"));
  EXPECT_EQ(files.at("/versions.json"), R"(["2.4.26"])");
}

// The folders the root page may take the address of without loading them again.
TEST(PageSources, SameBuildNamesTheFoldersHoldingExactlyTheRootsFiles) {
  // A folder is listed when it belongs to the current version and has the same file names and the
  // same bytes as the root, leaving root-only files aside. With index.html and app.js in the page,
  // an archived stable that lacks app.js or adds old.js drops out, and beta, copied from the page,
  // remains.
  static const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> archived;  // archive path -> bytes
    const char* expected;
  } cases[] = {
      {"no archive: both copies of the page", {}, R"(["/v/2.4.26/beta/", "/v/2.4.26/stable/"])"},
      {"archived stable with other bytes",
       {{"v/2.4.26/stable/index.html", "frozen"}, {"v/2.4.26/stable/app.js", "app()"}},
       R"(["/v/2.4.26/beta/"])"},
      {"archived stable, identical files", {{"v/2.4.26/stable/index.html", "now"}, {"v/2.4.26/stable/app.js", "app()"}},
       R"(["/v/2.4.26/beta/", "/v/2.4.26/stable/"])"},
      {"archived stable with a file too few", {{"v/2.4.26/stable/index.html", "now"}}, R"(["/v/2.4.26/beta/"])"},
      {"archived stable with a file too many",
       {{"v/2.4.26/stable/index.html", "now"}, {"v/2.4.26/stable/app.js", "app()"}, {"v/2.4.26/stable/old.js", "x"}},
       R"(["/v/2.4.26/beta/"])"},
      {"another version with identical files is not this build",
       {{"v/2.4.25/stable/index.html", "now"}, {"v/2.4.25/stable/app.js", "app()"}},
       R"(["/v/2.4.26/beta/", "/v/2.4.26/stable/"])"},
  };
  for (const auto& c : cases) {
    // New folders for each row, so that archived files from one case cannot change the next.
    TempDir page, archive;
    page.write("index.html", "now");
    page.write("app.js", "app()");
    page.write("chart.sri", "sha384-given");  // root-only: no release folder needs it
    for (const auto& [path, bytes] : c.archived) archive.write(path, bytes);
    SourceFiles files = gather_sources(page.path(), archive.path(), "2.4.26");
    EXPECT_EQ(files.at("/same-build.json"), c.expected) << c.name;
    // The list is itself a root-only file; a copy in a release folder would also make that folder
    // differ from the root.
    EXPECT_FALSE(files.contains("/v/2.4.26/beta/same-build.json")) << c.name;
  }
  EXPECT_EQ(vlt::testing::fixture_sources().at("/same-build.json"), R"(["/v/2.4.26/beta/", "/v/2.4.26/stable/"])");
}

// Entries in the archive that do not fit the version and channel layout stop the packing; they are
// not passed over in silence.
TEST(PageSources, BadInputIsAClearError) {
  static const struct {
    const char* archive_file;  // relative to the archive folder; empty: none
    bool page_has_index;
    const char* version;
  } cases[] = {
      {"v/latest/stable/index.html", true, "2.4.26"},  // folder name is no version
      {"v/2.4.21/index.html", true, "2.4.26"},         // file where a channel folder belongs
      {"v/2.4.21", true, "2.4.26"},                    // file where a version folder belongs
      {"", false, "2.4.26"},                           // page without index.html
      {"", true, "2.4"},                               // bad current version
  };
  for (const auto& c : cases) {
    TempDir page, archive;
    // The page without index.html still gets a file, so its folder exists and the missing index is
    // the one thing wrong with it.
    page.write(c.page_has_index ? "index.html" : "app.js", "x");
    // An empty name leaves the archive empty, which is valid, so in those rows the error has to
    // come from the page or the version.
    if (*c.archive_file) archive.write(c.archive_file, "x");
    EXPECT_THROW(gather_sources(page.path(), archive.path(), c.version), PackError) << c.archive_file;
  }
  // A missing archive alone would be accepted, so it is the missing page folder that must throw.
  EXPECT_THROW(gather_sources("/nonexistent/page", "/nonexistent/archive", "2.4.26"), PackError);
}

}  // namespace
}  // namespace vlt::pack
