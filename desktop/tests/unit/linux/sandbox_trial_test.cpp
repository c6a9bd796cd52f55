// The trial run: what each way of failing looks like, and that a hanging trial is cut off.
#include "sandbox_trial.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "posix/model_fixture.h"

namespace vlt {
namespace {

using test::TempDir;
using test::write_file;

TEST(SandboxTrial, OutcomesOfTheCommand) {
  TempDir dir;
  write_file(dir / "not-executable", "#!/bin/sh\nexit 0\n");
  const std::string long_complaint(300, 'x');
  const struct {
    const char* name;
    std::vector<std::string> command;
    TrialOutcome outcome;
    std::string detail;
  } cases[] = {
      {"succeeds", {"/bin/true"}, TrialOutcome::started, ""},
      {"complains", {"/bin/sh", "-c", "printf '\\n  bwrap: No permissions\\nmore\\n' >&2; exit 1"},
       TrialOutcome::refused, "bwrap: No permissions"},
      {"control characters dropped", {"/bin/sh", "-c", "printf 'a\\tb\\033c' >&2; exit 1"},
       TrialOutcome::refused, "abc"},
      {"fails silently", {"/bin/sh", "-c", "exit 7"}, TrialOutcome::refused, "exit status 7"},
      {"killed", {"/bin/sh", "-c", "kill -9 $$"}, TrialOutcome::refused, "ended by signal 9"},
      {"missing", {(dir / "bwrap").string()}, TrialOutcome::missing, ""},
      {"not executable", {(dir / "not-executable").string()}, TrialOutcome::unrunnable,
       "Permission denied"},
      {"no command", {}, TrialOutcome::unrunnable, "no command"},
  };
  for (const auto& c : cases) {
    SandboxTrial trial(c.command);
    TrialResult result = trial.result();
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.detail, c.detail) << c.name;
  }
  SandboxTrial wordy({"/bin/sh", "-c", "printf '" + long_complaint + "' >&2; exit 1"});
  EXPECT_EQ(wordy.result().detail, std::string(240, 'x') + "...") << "one log line's worth";
}

TEST(SandboxTrial, AHangingTrialIsKilledAtTheLimit) {
  TempDir dir;
  auto pid_file = dir / "pid";
  SandboxTrial trial({"/bin/sh", "-c", "echo $$ > '" + pid_file.string() + "'; exec sleep 600"},
                     std::chrono::milliseconds(500));
  TrialResult result = trial.result();
  EXPECT_EQ(result.outcome, TrialOutcome::timed_out);
  // On a busy machine the shell may not have got as far as writing its number.
  if (std::string text = std::filesystem::exists(pid_file) ? test::read_file(pid_file) : "";
      !text.empty()) {
    pid_t pid = std::stoi(text);
    EXPECT_NE(::kill(pid, 0), 0) << "the trial was left running";
  }
  // Asking again gives the same answer without waiting again.
  EXPECT_EQ(trial.result().outcome, TrialOutcome::timed_out);
}

}  // namespace
}  // namespace vlt
