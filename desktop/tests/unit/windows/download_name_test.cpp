// Windows names ignore case, so a taken name is found whatever its case; Linux folders do not.
#include "download_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;

TEST(DownloadNameOnWindows, ATakenNameGetsANumberCaseBlind) {
  test::TempFolder dir("vlt-download");
  std::ofstream(dir.path() / "Report.CSV").put('x');
  auto destination = free_destination(dir.path(), "report.csv", [](const fs::path& p) { return fs::exists(p); });
  ASSERT_TRUE(destination);
  EXPECT_EQ(destination->filename().string(), "report (1).csv") << "Windows names ignore case";
}

}  // namespace
}  // namespace vlt
