#include "child_spawn.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "model_fixture.h"

namespace vlt {
namespace {

using test::TempDir;
using test::write_file;

TEST(Process, ReasonTextHasWordsEvenForAnUnknownError) {
  EXPECT_FALSE(reason_text(99999).empty());
}

TEST(Process, AFailedExecIsAStartFailureNotAChild) {
  TempDir dir;
  // The text is a valid script, so only the missing execute permission can make the start fail.
  write_file(dir / "not-executable", "#!/bin/sh\nexit 0\n");
  const struct {
    const char* name;
    std::string program;
    int error;
  } cases[] = {
      {"missing file", (dir / "missing").string(), ENOENT},
      {"file without execute permission", (dir / "not-executable").string(), EACCES},
      {"a folder", dir.path().string(), EACCES},
      {"a path through a file", (dir / "not-executable" / "serve").string(), ENOTDIR},
  };
  for (const auto& c : cases) {
    Spawned child = spawn_process(c.program, {"serve"}, {Stdio::inherit, Stdio::null, Stdio::null});
    EXPECT_EQ(child.error, c.error) << c.name;
    // A pid of -1 must not be passed on to kill, where it would address every process the user may
    // signal.
    EXPECT_EQ(child.pid, -1) << c.name;
    // The same errno has to come through the capturing call, so a caller can tell a program that
    // never ran from one that ran and exited with an error.
    RunResult run = run_captured(c.program, {});
    EXPECT_FALSE(run.started) << c.name;
    EXPECT_EQ(run.error, c.error) << c.name;
  }
}

TEST(Process, CapturesBothStreamsAndTheExitStatus) {
  RunResult run = run_captured("/bin/sh", {"-c", "printf 'to out'; printf 'to err' >&2; exit 3"});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.error, 0);
  // Status 3 with error 0: error speaks of the start, status of the end, and a non-zero code alone
  // makes success() false.
  EXPECT_EQ(run.status.code, 3);
  EXPECT_FALSE(run.status.success());
  EXPECT_EQ(run.out, "to out");
  EXPECT_EQ(run.err, "to err");
}

TEST(Process, ArgumentsArriveUnsplitAndUninterpreted) {
  // The shell takes the first argument after the script as $0, so "sh" is used up there and "$@"
  // begins at "two words". The empty last argument must still arrive, as [].
  RunResult run = run_captured("/bin/sh", {"-c", "for a in \"$@\"; do printf '[%s]' \"$a\"; done", "sh",
                                           "two words", "$HOME", "; echo hi", ""});
  ASSERT_TRUE(run.status.success());
  EXPECT_EQ(run.out, "[two words][$HOME][; echo hi][]");
}

// Each stream carries 40 x 16384 = 655,360 bytes. Reading one stream to its end before the other
// would leave the child blocked on the full pipe and the parent waiting for it.
TEST(Process, LargeOutputOnBothStreamsDoesNotStall) {
  // Far beyond one pipe buffer on each stream, written alternately.
  RunResult run = run_captured(
      "/bin/sh", {"-c", "i=0; while [ $i -lt 40 ]; do head -c 16384 /dev/zero; head -c 16384 /dev/zero >&2; "
                        "i=$((i+1)); done"});
  ASSERT_TRUE(run.status.success());
  EXPECT_EQ(run.out.size(), 40u * 16384u);
  EXPECT_EQ(run.err.size(), 40u * 16384u);
}

// cat copies standard input until it ends, so the exact match on "done\n" shows both that the
// input ended and that it held no bytes.
TEST(Process, CapturedRunsReadEndOfFileOnStdin) {
  // Would block forever if the child shared the test's own standard input.
  RunResult run = run_captured("/bin/sh", {"-c", "cat; echo done"});
  ASSERT_TRUE(run.status.success());
  EXPECT_EQ(run.out, "done\n");
}

TEST(Process, ReportsTheSignalThatEndedAChild) {
  // $$ is the shell's own process id, so the signal ends the very child that is being waited for.
  RunResult run = run_captured("/bin/sh", {"-c", "kill -TERM $$"});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.status.code, -1);
  EXPECT_EQ(run.status.signal, SIGTERM);
  EXPECT_FALSE(run.status.success());
}

TEST(Process, TerminateEndsAChildWithSigtermAndReapingLeavesNoZombie) {
  Spawned child = spawn_process("/bin/sleep", {"300"}, {Stdio::null, Stdio::null, Stdio::null});
  // Stops here on a failed start, so that the calls below are not made with an invalid pid.
  ASSERT_EQ(child.error, 0);
  // The child sleeps for 300 seconds, so this must answer false at once instead of waiting for it.
  EXPECT_FALSE(reap_if_ended(child.pid));
  EXPECT_EQ(terminate_process(child.pid), 0);
  ExitStatus status = wait_process(child.pid);
  EXPECT_EQ(status.signal, SIGTERM);
  // Already reaped: counts as gone.
  EXPECT_TRUE(reap_if_ended(child.pid));
}

// kill reads 0 as the caller's own process group and -1 as every process it may signal, so passing
// either on would hit the test run itself.
TEST(Process, TerminateRefusesIdsThatNameAGroup) {
  EXPECT_EQ(terminate_process(0), ESRCH);
  EXPECT_EQ(terminate_process(-1), ESRCH);
}

TEST(Process, FindsTheFirstExecutableOnTheSearchPath) {
  TempDir dir;
  for (const char* sub : {"a", "b", "c", "d"}) std::filesystem::create_directory(dir / sub);
  write_file(dir / "a" / "tool", "data");  // not executable
  std::filesystem::create_directory(dir / "b" / "tool");  // a folder
  write_file(dir / "c" / "tool", "#!/bin/sh\n");
  ::chmod((dir / "c" / "tool").c_str(), 0755);
  // The same tool as in c, so only the order of the entries can decide between the two.
  write_file(dir / "d" / "tool", "#!/bin/sh\n");
  ::chmod((dir / "d" / "tool").c_str(), 0755);
  std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string(),
              d = (dir / "d").string();

  // The trailing slash case expects d/tool with a single slash. In the "::relative:" case the last
  // entry is folder a, whose tool is not executable, so nothing is found even after the skipped
  // entries.
  const struct {
    const char* name;
    std::string path;
    std::string tool;
    std::string expected;  // empty: not found
  } cases[] = {
      {"skips non-executable file and folder", a + ":" + b + ":" + c + ":" + d, "tool", c + "/tool"},
      {"order decides", d + ":" + c, "tool", d + "/tool"},
      {"trailing slash on a folder", d + "/", "tool", d + "/tool"},
      {"empty and relative entries skipped", "::relative:" + a, "tool", ""},
      {"not present", a + ":" + b, "tool", ""},
      {"empty search path", "", "tool", ""},
      {"a name with a slash is not searched", c, "c/tool", ""},
      {"empty name", c, "", ""},
  };
  for (const auto& k : cases) {
    auto found = find_in_path(k.tool, k.path);
    // Not found is folded into an empty string, so one comparison serves both outcomes.
    EXPECT_EQ(found.value_or(""), k.expected) << k.name;
  }
}

}  // namespace
}  // namespace vlt
