// The package's maintainer scripts and the AppArmor profile they manage, run against a folder that
// stands in for the installed system (DPKG_ROOT) with a stand-in apparmor_parser on PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "posix/model_fixture.h"
#include "process.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// The build supplies this folder. The scripts and the profile are taken from it directly, so the
// tests exercise the files as they stand there.
const fs::path kPackaging = VLT_PACKAGING_DIR;
// A profile that differs from the shipped one but still counts as the package's own: the scripts
// may replace or delete it. kTheirs lacks this opening line and must survive both scripts
// untouched, although it declares a profile of the same name.
constexpr const char* kStale = "# Installed by the veltrano package, an earlier release\n";
constexpr const char* kTheirs = "# written by the administrator\nprofile veltrano {}\n";

enum class Parser { none, accepts, rejects };
// Used both for the state set up before a script runs and for the state found afterwards.
enum class Profile { absent, ours, stale_ours, theirs };

// A system with the package's files unpacked, AppArmor's folder (or not) and a parser (or not).
class System {
 public:
  // The shipped profile is copied first because the "ours" state is made by reading it back.
  // Leaving out AppArmor's folder is meant for use with Profile::absent.
  System(Parser parser, Profile before, bool apparmor_folder = true) {
    fs::create_directories(root() / "usr/share/veltrano/apparmor");
    fs::copy_file(kPackaging / "apparmor/veltrano", shipped_path());
    fs::create_directories(dir_ / "bin");
    if (apparmor_folder) fs::create_directories(root() / "etc/apparmor.d");
    if (parser != Parser::none) {
      write_file(dir_ / "bin/apparmor_parser",
                 "#!/bin/sh\necho \"$*\" >> '" + (dir_ / "parser.log").string() + "'\nexit " +
                     (parser == Parser::accepts ? "0" : "1") + "\n");
      fs::permissions(dir_ / "bin/apparmor_parser", fs::perms::owner_all);
    }
    if (before == Profile::ours) write_file(profile(), read_file(shipped_path()));
    if (before == Profile::stale_ours) write_file(profile(), kStale);
    if (before == Profile::theirs) write_file(profile(), kTheirs);
  }

  // The script's exit status; anything on its standard error fails the test.
  int run(const char* script, const char* argument) {
    RunResult r = run_captured("/usr/bin/env", {"DPKG_ROOT=" + root().string(),
                                                "PATH=" + (dir_ / "bin").string() + ":/usr/bin:/bin",
                                                "/bin/sh", (kPackaging / "deb" / script).string(),
                                                argument});
    EXPECT_EQ(r.err, "") << script << ' ' << argument;
    // A script that could not be started gives -1, which a caller expecting 0 will not mistake for
    // success.
    return r.started ? r.status.code : -1;
  }
  // "ours" requires the same bytes as the shipped file. Any text that is neither that nor kStale
  // is reported as "theirs", so a half-written profile shows up as a failure in a row that expects
  // "ours".
  Profile profile_now() {
    if (!fs::exists(profile())) return Profile::absent;
    std::string text = read_file(profile());
    if (text == read_file(shipped_path())) return Profile::ours;
    return text == kStale ? Profile::stale_ours : Profile::theirs;
  }
  std::string parser_log() {
    return fs::exists(dir_ / "parser.log") ? read_file(dir_ / "parser.log") : "";
  }
  fs::path root() { return dir_ / "root"; }
  fs::path profile() { return root() / "etc/apparmor.d/veltrano"; }
  fs::path shipped_path() { return root() / "usr/share/veltrano/apparmor/veltrano"; }

 private:
  TempDir dir_;
};

// Each row gives a starting state, one script call and the state it must leave. A rejecting parser
// means more than not installing: with "AppArmor downgraded" the stale profile is deleted, since
// the parser can no longer read it. The same rejection leaves someone else's profile alone. On the
// removal side, "remove" and "purge" delete the package's own profile, while "upgrade" keeps it.
TEST(DebScripts, TheProfileIsPlacedOnlyWhereTheParserReadsIt) {
  static const struct {
    const char* name;
    const char* script;
    const char* argument;
    Parser parser;
    Profile before;
    Profile after;
  } cases[] = {
      {"AppArmor 4 or later", "postinst", "configure", Parser::accepts, Profile::absent, Profile::ours},
      {"upgrade over an earlier profile", "postinst", "configure", Parser::accepts,
       Profile::stale_ours, Profile::ours},
      {"AppArmor installed later", "postinst", "triggered", Parser::accepts, Profile::absent,
       Profile::ours},
      {"older AppArmor", "postinst", "configure", Parser::rejects, Profile::absent, Profile::absent},
      {"AppArmor downgraded", "postinst", "triggered", Parser::rejects, Profile::stale_ours,
       Profile::absent},
      {"someone else's profile", "postinst", "configure", Parser::rejects, Profile::theirs,
       Profile::theirs},
      {"no AppArmor", "postinst", "configure", Parser::none, Profile::absent, Profile::absent},
      {"failed upgrade undone", "postinst", "abort-upgrade", Parser::accepts, Profile::absent,
       Profile::absent},
      {"removed", "postrm", "remove", Parser::accepts, Profile::ours, Profile::absent},
      {"purged", "postrm", "purge", Parser::none, Profile::stale_ours, Profile::absent},
      {"removed, someone else's", "postrm", "purge", Parser::accepts, Profile::theirs,
       Profile::theirs},
      {"upgraded", "postrm", "upgrade", Parser::accepts, Profile::ours, Profile::ours},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, so the profile and the parser log come from this run only.
    System system(c.parser, c.before);
    // The status must be 0 even where the parser rejects the profile or is absent, because a
    // failing maintainer script would make dpkg report the package operation as failed.
    EXPECT_EQ(system.run(c.script, c.argument), 0);
    EXPECT_EQ(system.profile_now(), c.after);
    std::string log = system.parser_log();
    if (!log.empty()) {
      // The shipped profile is only read, and an installation into another root never changes
      // the running kernel's policy.
      EXPECT_NE(log.find("--skip-kernel-load"), std::string::npos) << log;
      EXPECT_EQ(log.find("--replace"), std::string::npos) << log;
      EXPECT_EQ(log.find("--remove"), std::string::npos) << log;
    }
  }
}

TEST(DebScripts, WithoutAppArmorsFolderNothingIsCreated) {
  System system(Parser::accepts, Profile::absent, /*apparmor_folder=*/false);
  EXPECT_EQ(system.run("postinst", "configure"), 0);
  // The setup creates only usr under this root, so an etc folder could only have come from the
  // script. The accepting parser shows that the missing folder alone is enough to stop the
  // installation of the profile.
  EXPECT_FALSE(fs::exists(system.root() / "etc"));
}

}  // namespace
}  // namespace vlt
