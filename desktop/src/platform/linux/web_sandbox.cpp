/*
 * Turns the setting's text and the outcome of a bubblewrap trial into one decision: sandbox on or
 * off, what to log and whether to tell the user. The check's constructor starts the trial early;
 * decide() later passes its result to decide_web_sandbox through a callback, which is called only
 * in the automatic case. The decision is then kept, so later calls neither wait nor log again.
 */
#include "web_sandbox.h"

#include <algorithm>
#include <cstdio>

namespace vlt {
namespace {

std::string why(const TrialResult& trial) {
  switch (trial.outcome) {
    case TrialOutcome::started:
      return "";
    case TrialOutcome::refused:
      return trial.detail;
    case TrialOutcome::missing:
      return "bubblewrap (/usr/bin/bwrap) is not installed";
    case TrialOutcome::unrunnable:
      return "bubblewrap cannot be run: " + trial.detail;
    case TrialOutcome::timed_out:
      return "bubblewrap did not finish within " + std::to_string(kTrialLimit.count() / 1000) +
             " seconds";
  }
  return "";
}

}  // namespace

std::optional<SandboxSetting> parse_sandbox_setting(const char* value) { return parse_switch(value); }

SandboxDecision decide_web_sandbox(const char* value, const std::function<TrialResult()>& trial) {
  SandboxDecision decision;
  std::optional<SandboxSetting> setting = parse_sandbox_setting(value);
  if (!setting) {
    decision.log_lines.push_back(unknown_switch_line(kSandboxSettingName, value));
    setting = SandboxSetting::automatic;
  }
  if (*setting == SandboxSetting::on) return decision;
  if (*setting == SandboxSetting::off) {
    decision.enabled = false;
    decision.log_lines.push_back(std::string("veltrano: web sandbox off (") + kSandboxSettingName +
                                 "=off)");
    return decision;
  }
  TrialResult result = trial();
  if (result.outcome == TrialOutcome::started) return decision;
  decision.enabled = false;
  decision.log_lines.push_back("veltrano: web sandbox unavailable, running pages without it: " +
                               why(result));
  // A user who chose "off" gets a log line but not this notice.
  decision.notice = true;
  return decision;
}

WebSandboxCheck::WebSandboxCheck(const char* value, const std::vector<std::string>& trial_command) {
  // Copied because decide() reads it later; an unset value stays nullopt and is passed on as
  // nullptr.
  if (value) value_ = value;
  // An unknown value must start the trial too, since decide_web_sandbox treats it as automatic;
  // otherwise the callback would answer "no trial" and the sandbox would be turned off.
  if (parse_sandbox_setting(value).value_or(SandboxSetting::automatic) == SandboxSetting::automatic) {
    trial_.emplace(trial_command);
  }
}

SandboxDecision WebSandboxCheck::decide() {
  if (decision_) return *decision_;
  decision_ = decide_web_sandbox(value_ ? value_->c_str() : nullptr, [this] {
    return trial_ ? trial_->result() : TrialResult{TrialOutcome::unrunnable, "no trial"};
  });
  for (const std::string& line : decision_->log_lines) std::fprintf(stderr, "%s\n", line.c_str());
  return *decision_;
}

}  // namespace vlt
