// scripts/archive-release freezes a page folder into the archive, and the packer then serves it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "pack_test_support.h"

namespace vlt::pack {
namespace {

using vlt::testing::TempDir;

// The paths are put in single quotes for the shell, but the version goes in bare, so a caller
// whose version needs quoting must bring its own quotes. The script's output is thrown away and
// just the exit status counts. A shell that did not end normally gives -1, which matches neither
// the 0 nor the 1 the tests expect.
int archive_release(const TempDir& page, const TempDir& archive, const std::string& version) {
  std::filesystem::path script = std::filesystem::path(VLT_TEST_DATA_DIR) / "../../../scripts/archive-release";
  std::string command = "'" + script.string() + "' --page '" + page.path().string() + "' --archive '" +
                        archive.path().string() + "' " + version + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArchiveRelease, FreezesBothChannelsWithoutRootOnlyFiles) {
  TempDir page, archive;
  page.write("index.html", "<p>2.4.26</p>");
  page.write("icons/icon-64.png", "png");
  page.write("chart.sri", "sha384-x");
  page.write("versions.json", "[]");
  page.write("versions-beta.json", "[]");
  ASSERT_EQ(archive_release(page, archive, "2.4.26"), 0);

  SourceFiles stable = read_folder(archive.path() / "v/2.4.26/stable", "");
  SourceFiles beta = read_folder(archive.path() / "v/2.4.26/beta", "");
  // The comparison covers the whole map, so chart.sri, versions.json or versions-beta.json in the
  // frozen folder would fail it as an extra key.
  EXPECT_EQ(stable, (SourceFiles{{"/index.html", "<p>2.4.26</p>"}, {"/icons/icon-64.png", "png"}}));
  EXPECT_EQ(beta, stable);

  // The page moves on; the frozen release keeps its bytes and is never overwritten.
  page.write("index.html", "<p>2.4.27</p>");
  EXPECT_EQ(archive_release(page, archive, "2.4.26"), 1);
  EXPECT_EQ(read_folder(archive.path() / "v/2.4.26/stable", "").at("/index.html"), "<p>2.4.26</p>");
  // The archive holds no 2.4.27, so that release is filled from the page folder, while 2.4.26
  // comes from the frozen copy.
  SourceFiles packed = gather_sources(page.path(), archive.path(), "2.4.27");
  EXPECT_EQ(packed.at("/v/2.4.26/beta/index.html"), "<p>2.4.26</p>");
  EXPECT_EQ(packed.at("/v/2.4.27/beta/index.html"), "<p>2.4.27</p>");
  EXPECT_EQ(packed.at("/versions.json"), R"(["2.4.26", "2.4.27"])");
}

TEST(ArchiveRelease, RefusesBadVersionsAndMissingPages) {
  TempDir page, archive, no_page;
  page.write("index.html", "x");
  EXPECT_EQ(archive_release(page, archive, "2.4"), 1);
  // The inner quotes are for the shell; the script receives ../2.4.26 as its version.
  EXPECT_EQ(archive_release(page, archive, "'../2.4.26'"), 1);
  EXPECT_EQ(archive_release(no_page, archive, "2.4.26"), 1);
  EXPECT_FALSE(std::filesystem::exists(archive.path() / "v/2.4.26"));
}

}  // namespace
}  // namespace vlt::pack
