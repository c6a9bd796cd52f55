#include "download_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_folder.h"
#include "utf8_path.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* suggested;
};

// Run on Linux and under Wine alike: the rule is portable, and Wine is where a device name would
// swallow the file.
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
  EXPECT_EQ(utf8_of(written.filename()), name) << c.name;
  std::ifstream in(written, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "figures") << c.name << " -> " << name;
}

TEST(DownloadName, ASuggestedNameBecomesOneFileInTheFolder) {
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
TEST(DownloadName, NamesWindowsReadsAsSomethingElseStayPlainFiles) {
  const Case cases[] = {
      {"another drive", "D:report.csv"},
      {"this drive", "C:report.csv"},
      {"an alternate data stream", "report.csv:hidden"},
      {"a device name", "CON"},
      {"a device name with an extension", "nul.csv"},
      {"a numbered device", "com1.pdf"},
      {"a port with a superscript digit", "COM\u00B2"},
      {"a printer with a superscript digit and an extension", "lpt\u00B9.csv"},
      {"characters Windows forbids", "a<b>c|d?e*f\".csv"},
  };
  for (const auto& c : cases) expect_one_plain_file(c);
}

// Every name Windows keeps for a device, in any case, with an extension or trailing spaces, gets a
// "_" in front; names that only look like one stay as they are.
TEST(DownloadName, EveryReservedDeviceNameIsMadePlain) {
  static const struct {
    const char* suggested;
    const char* want;
  } cases[] = {
      {"CON", "_CON"}, {"prn.txt", "_prn.txt"}, {"Aux", "_Aux"}, {"NUL.tar.gz", "_NUL.tar.gz"},
      {"nul .csv", "_nul .csv"}, {"CONIN$", "_CONIN$"}, {"conout$.log", "_conout$.log"},
      {"COM0", "_COM0"}, {"COM1", "_COM1"}, {"com9.pdf", "_com9.pdf"},
      {"LPT0", "_LPT0"}, {"lpt5", "_lpt5"}, {"LPT9.txt", "_LPT9.txt"},
      {"COM\u00B9", "_COM\u00B9"}, {"COM\u00B2", "_COM\u00B2"}, {"COM\u00B3.csv", "_COM\u00B3.csv"},
      {"LPT\u00B9", "_LPT\u00B9"}, {"lpt\u00B2.pdf", "_lpt\u00B2.pdf"}, {"LPT\u00B3", "_LPT\u00B3"},
      // Near misses.
      {"COM10", "COM10"}, {"LPT", "LPT"}, {"COMx.csv", "COMx.csv"}, {"CONSOLE", "CONSOLE"},
      {"COM\u2074", "COM\u2074"}, {"COM\u00B9\u00B2", "COM\u00B9\u00B2"}, {"CONIN", "CONIN"},
      {"report CON.csv", "report CON.csv"}, {"nul-report.csv", "nul-report.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_download_name(c.suggested), c.want) << c.suggested;
}

}  // namespace
}  // namespace vlt
