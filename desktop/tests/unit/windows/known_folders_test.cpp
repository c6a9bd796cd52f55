// Where a download goes when Windows names no Downloads folder: the profile's, when it is there,
// else nowhere (empty), never a path relative to the working folder.
#include "known_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;

TEST(KnownFolders, DownloadsFallsBackToTheProfilesFolderThenToNone) {
  test::TempFolder with("vlt-profile");
  fs::create_directory(with.path() / "Downloads");
  test::TempFolder without("vlt-profile");
  const fs::path named = with.path() / "Moved Downloads";
  const struct {
    const char* name;
    fs::path known, profile, want;
  } cases[] = {
      {"Windows names it", named, with.path(), named},
      {"Windows names it, no profile", named, {}, named},
      {"none named: the profile's Downloads", {}, with.path(), with.path() / "Downloads"},
      {"none named, the profile has no Downloads", {}, without.path(), {}},
      {"none named, no profile", {}, {}, {}},
      {"a relative name is none", "Downloads", with.path(), with.path() / "Downloads"},
      {"a relative profile is none", {}, "profile", {}},
      {"both relative", "Downloads", "profile", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_downloads_folder(c.known, c.profile), c.want) << c.name;
}

}  // namespace
}  // namespace vlt
