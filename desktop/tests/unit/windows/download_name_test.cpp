#include "download_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_folder.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* suggested;
};

// What the page suggests becomes one plain file in the folder, named as sanitized, holding what
// was written: a folder of the test's own stands in for Downloads.
void expect_one_plain_file(const Case& c) {
  test::TempFolder dir("vlt-download");
  std::string name = sanitize_download_name(c.suggested);
  auto destination = free_destination(dir.path(), name, [](const fs::path& p) { return fs::exists(p); });
  ASSERT_TRUE(destination) << c.name;
  { std::ofstream(*destination, std::ios::binary) << "figures"; }
  auto entries = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  ASSERT_EQ(entries, 1) << c.name << " -> " << name;
  fs::path written = fs::directory_iterator(dir.path())->path();
  EXPECT_EQ(written.filename().string(), name) << c.name;
  std::ifstream in(written, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "figures") << c.name << " -> " << name;
}

TEST(DownloadNameOnWindows, ASuggestedNameBecomesOneFileInTheFolder) {
  const Case cases[] = {
      {"plain", "report.csv"},
      {"a path up", "..\\..\\x.csv"},
      {"a path with forward slashes", "a/b/c.pdf"},
      {"trailing dots and spaces", "report.csv. . "},
  };
  for (const auto& c : cases) expect_one_plain_file(c);
}

// Names a Linux folder takes as they are but Windows reads as something else: another drive's
// folder, a hidden stream of another file (Wine keeps no streams, so that row passes here
// regardless), a device that swallows the bytes, or a name it refuses.
TEST(DownloadNameOnWindows, NamesWindowsReadsAsSomethingElseStayPlainFiles) {
  const Case cases[] = {
      {"another drive", "D:report.csv"},
      {"this drive", "C:report.csv"},
      {"an alternate data stream", "report.csv:hidden"},
      {"a device name", "CON"},
      {"a device name with an extension", "nul.csv"},
      {"a numbered device", "com1.pdf"},
      {"characters Windows forbids", "a<b>c|d?e*f\".csv"},
  };
  for (const auto& c : cases) expect_one_plain_file(c);
}

TEST(DownloadNameOnWindows, ATakenNameGetsANumberCaseBlind) {
  test::TempFolder dir("vlt-download");
  std::ofstream(dir.path() / "Report.CSV").put('x');
  auto destination = free_destination(dir.path(), "report.csv", [](const fs::path& p) { return fs::exists(p); });
  ASSERT_TRUE(destination);
  EXPECT_EQ(destination->filename().string(), "report (1).csv") << "Windows names ignore case";
}

}  // namespace
}  // namespace vlt
