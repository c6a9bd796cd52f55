// The sandbox decision: the setting, the trial's outcome, and what is said where.
#include "web_sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlt {
namespace {

// The prefix is a plain character pointer, so each use wraps it in std::string before adding the
// reason.
constexpr const char* kUnavailable = "veltrano: web sandbox unavailable, running pages without it: ";

// The trial runs for auto, for an unset value and for an unknown one; on and off settle the matter
// without it. A failed trial turns the sandbox off with one log line and a notice, while a forced
// off is logged without a notice. The value "o\nn" is unknown because of its line feed, yet the
// log shows it as 'on', since control characters are dropped from the message.
TEST(WebSandbox, DecisionFromTheSettingAndTheTrial) {
  static const struct {
    const char* name;
    const char* value;
    TrialResult trial;
    bool trial_runs;
    bool enabled;
    std::vector<std::string> log_lines;
    bool notice;
  } cases[] = {
      {"works", nullptr, {TrialOutcome::started, ""}, true, true, {}, false},
      {"works, auto spelled out", "auto", {TrialOutcome::started, ""}, true, true, {}, false},
      {"namespaces blocked", nullptr,
       {TrialOutcome::refused, "bwrap: No permissions to create new namespace"}, true, false,
       {std::string(kUnavailable) + "bwrap: No permissions to create new namespace"}, true},
      {"no bubblewrap", "Auto", {TrialOutcome::missing, ""}, true, false,
       {std::string(kUnavailable) + "bubblewrap (/usr/bin/bwrap) is not installed"}, true},
      {"bubblewrap cannot run", nullptr, {TrialOutcome::unrunnable, "Permission denied"}, true,
       false, {std::string(kUnavailable) + "bubblewrap cannot be run: Permission denied"}, true},
      {"trial hangs", nullptr, {TrialOutcome::timed_out, ""}, true, false,
       {std::string(kUnavailable) + "bubblewrap did not finish within 3 seconds"}, true},
      {"forced on", "on", {TrialOutcome::refused, "x"}, false, true, {}, false},
      {"forced off", "off", {TrialOutcome::started, ""}, false, false,
       {"veltrano: web sandbox off (VELTRANO_SANDBOX=off)"}, false},
      {"unknown value", "yes", {TrialOutcome::started, ""}, true, true,
       {"veltrano: VELTRANO_SANDBOX should be on, off or auto, not 'yes'; using auto"}, false},
      {"unknown value, blocked", "o\nn", {TrialOutcome::refused, "bwrap: denied"}, true, false,
       {"veltrano: VELTRANO_SANDBOX should be on, off or auto, not 'on'; using auto",
        std::string(kUnavailable) + "bwrap: denied"},
       true},
  };
  for (const auto& c : cases) {
    bool ran = false;
    // The trial is passed as a callable, so the flag shows whether the decision asked for it at
    // all.
    SandboxDecision d = decide_web_sandbox(c.value, [&] {
      ran = true;
      return c.trial;
    });
    EXPECT_EQ(ran, c.trial_runs) << c.name;
    // In the forced rows the trial's outcome contradicts the expected decision: "forced on"
    // carries a refusal and still enables the sandbox, so an implementation that looked at the
    // trial would fail here.
    EXPECT_EQ(d.enabled, c.enabled) << c.name;
    EXPECT_EQ(d.log_lines, c.log_lines) << c.name;
    EXPECT_EQ(d.notice, c.notice) << c.name;
  }
}

// Here the check starts a real shell command in place of bubblewrap, and the first line of its
// complaint becomes the reason in the log.
TEST(WebSandbox, CheckRunsTheTrialOnlyForAutoAndDecidesOnce) {
  // A trial command that fails: the decision falls back, and a second ask gives the same answer.
  WebSandboxCheck blocked(nullptr, {"/bin/sh", "-c", "echo 'bwrap: blocked here' >&2; exit 1"});
  ::testing::internal::CaptureStderr();
  SandboxDecision first = blocked.decide();
  // The second call must return the stored decision and print nothing, so both calls lie within
  // the captured stretch of standard error.
  SandboxDecision again = blocked.decide();
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(first.enabled);
  EXPECT_FALSE(again.enabled);
  EXPECT_EQ(printed, std::string(kUnavailable) + "bwrap: blocked here\n") << "one line, once";

  // Forced on: the failing trial is never started.
  WebSandboxCheck forced("on", {"/bin/sh", "-c", "exit 1"});
  // The command exits with 1, so a check that ran it would come out disabled.
  EXPECT_TRUE(forced.decide().enabled);
}

}  // namespace
}  // namespace vlt
