/*
 * Checks how programs and folders are found on Windows, on real files in temporary folders. One
 * part gives find_in_path a search path as text and compares the one file it picks; another
 * installs a fake ollama.exe in one place after another and watches locate_ollama change its
 * answer. The last tests ask the machine itself for the user's folders, so they compare with
 * values looked up at run time or check only that the folders exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "known_folders.h"
#include "model_server.h"
#include "process.h"
#include "temp_folder.h"

namespace vlt {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file).put('x');
}

// Runs with the working folder set to `dir`, and puts the old one back.
struct InFolder {
  // Initialised before the constructor's body runs, so it holds the folder from before the change.
  fs::path old = fs::current_path();
  explicit InFolder(const fs::path& dir) { fs::current_path(dir); }
  // Also lets go of the test's folder: Windows does not delete a folder that is some process's
  // working folder. In the test the InFolder is declared after the TempFolder and so is destroyed
  // before it.
  ~InFolder() { fs::current_path(old); }
};

TEST(FindInPath, FindsProgramsOnlyInAbsoluteEntriesInOrder) {
  TempFolder t("vlt-path");
  const fs::path& d = t.path();
  for (const char* file : {"a\\tool.exe", "b\\tool.exe", "scripts\\tool.bat", "scripts\\tool.cmd", "com\\tool.com",
                           "with space\\tool.exe", "rel\\tool.exe", "only\\other.exe"}) {
    touch(d / file);
  }
  // A folder with a program's name, so that a lookup which asked only whether the path exists
  // would wrongly take it.
  fs::create_directories(d / "dir\\tool.exe");
  auto in = [&](const char* sub) { return (d / sub).string(); };
  InFolder cwd(d);  // so a relative entry, were it read, would find rel\tool.exe
  // The relative row also holds a drive-relative entry: for a folder on C: it is "C:rel", which
  // has a drive but still depends on the working folder. Since that is d, all three entries would
  // lead to rel\tool.exe if they were not skipped.
  const struct {
    const char* name;
    std::string query;
    std::string path;
    std::optional<std::string> found;
  } cases[] = {
      {"the first entry wins", "tool", in("a") + ";" + in("b"), in("a") + "\\tool.exe"},
      {"a batch file or command script is no program", "tool", in("scripts"), std::nullopt},
      {".com is tried after .exe", "tool", in("scripts") + ";" + in("com"), in("com") + "\\tool.com"},
      {"a quoted entry", "tool", "\"" + in("with space") + "\"", in("with space") + "\\tool.exe"},
      {"an entry with a trailing backslash", "tool", in("a") + "\\", in("a") + "\\tool.exe"},
      {"the name with its extension", "tool.exe", in("b"), in("b") + "\\tool.exe"},
      {"relative entries are skipped", "tool", "rel;.\\rel;" + d.root_name().string() + "rel", std::nullopt},
      {"empty entries are skipped", "tool", ";;" + in("b") + ";", in("b") + "\\tool.exe"},
      {"a folder is no program", "tool", in("dir"), std::nullopt},
      {"a name with a path in it is not searched", "..\\a\\tool", in("b"), std::nullopt},
      {"not there", "tool", in("only"), std::nullopt},
      {"an empty path", "tool", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(find_in_path(c.query, c.path), c.found) << c.name;
}

TEST(LocateOllama, FixedPathsThenThePerUserInstallThenThePath) {
  TempFolder t("vlt-ollama");
  const fs::path& d = t.path();
  ModelServerConfig config;
  // The candidates and the search path all lie inside the temporary folder, so an Ollama really
  // installed on the machine cannot change the outcome.
  config.candidate_paths = {(d / "machine\\ollama.exe").string(), (d / "machine-x86\\ollama.exe").string(),
                            (d / "user\\ollama.exe").string()};
  config.search_path = (d / "path").string();
  const struct {
    const char* name;
    const char* place;  // installed here, in addition to the places of the rows below it
    std::optional<std::string> found;
  } cases[] = {
      {"only on the path", "path\\ollama.exe", (d / "path\\ollama.exe").string()},
      {"the per-user install before the path", "user\\ollama.exe", config.candidate_paths[2]},
      {"the second fixed path before both", "machine-x86\\ollama.exe", config.candidate_paths[1]},
      {"the first fixed path before all", "machine\\ollama.exe", config.candidate_paths[0]},
  };
  EXPECT_EQ(locate_ollama(config), std::nullopt) << "nowhere";
  // Files pile up from row to row, so the rows must go from the lowest rank to the highest. By the
  // third row the path, user and machine-x86 copies all exist, and machine-x86 must win; in
  // another order a newly added copy would be hidden by a better one.
  for (const auto& c : cases) {
    touch(d / c.place);
    EXPECT_EQ(locate_ollama(config), c.found) << c.name;
  }
}

TEST(LocateOllama, TheDefaultsAreTheMachineInstallsThenThePerUserOne) {
  fs::path local = local_app_data_folder();
  ASSERT_FALSE(local.empty());
  std::vector<std::string> expected = {"C:\\Program Files\\Ollama\\ollama.exe",
                                       "C:\\Program Files (x86)\\Ollama\\ollama.exe",
                                       (local / "Programs\\Ollama\\ollama.exe").string()};
  EXPECT_EQ(default_ollama_paths(), expected);
  EXPECT_EQ(ModelServerConfig{}.program, "ollama") << "found as ollama.exe by the lookup";
}

TEST(KnownFolders, TheUsersFoldersExist) {
  const struct {
    const char* name;
    fs::path folder;
  } cases[] = {{"LocalAppData", local_app_data_folder()}, {"Downloads", downloads_folder()}};
  for (const auto& c : cases) {
    EXPECT_TRUE(c.folder.is_absolute()) << c.name << ": " << c.folder.string();
    EXPECT_TRUE(fs::is_directory(c.folder)) << c.name << ": " << c.folder.string();
  }
  // Two lookups that gave the same folder would each pass the checks above.
  EXPECT_NE(local_app_data_folder(), downloads_folder());
}

}  // namespace
}  // namespace vlt
