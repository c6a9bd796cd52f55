// A download or a report never goes where a name is taken, and a link counts as taken even when
// it points nowhere: writing there would follow it to wherever it points.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "download_name.h"
#include "temp_folder.h"

namespace vlt {
namespace {

TEST(NameTaken, FilesFoldersAndLinksCountEvenDanglingOnes) {
  test::TempFolder folder("taken");
  const auto& dir = folder.path();
  std::ofstream(dir / "file.csv") << "x";
  std::filesystem::create_directory(dir / "folder.csv");
  ASSERT_EQ(symlink("/nowhere/at/all", (dir / "dangling.csv").c_str()), 0);
  ASSERT_EQ(symlink((dir / "file.csv").c_str(), (dir / "link.csv").c_str()), 0);
  const struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"file.csv", true}, {"folder.csv", true}, {"dangling.csv", true}, {"link.csv", true}, {"free.csv", false},
  };
  for (const auto& c : cases) EXPECT_EQ(name_taken(dir / c.name), c.taken) << c.name;
  auto target = free_destination(dir, "dangling.csv", name_taken);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->filename(), "dangling (1).csv");
}

}  // namespace
}  // namespace vlt
