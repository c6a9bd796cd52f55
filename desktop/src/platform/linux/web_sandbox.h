// Whether the web processes run inside the sandbox: the VELTRANO_SANDBOX setting ("on", "off" or
// "auto", the default) and, for "auto", one trial run of bubblewrap. Where the trial fails the
// program starts without the sandbox, says so in one line on standard error, and tells the user
// once in the window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox_trial.h"
#include "switch_setting.h"

namespace vlt {

inline constexpr const char* kSandboxSettingName = "VELTRANO_SANDBOX";

using SandboxSetting = Switch;

// Unset or empty and "auto" mean automatic; "on" and "off" force. Case does not matter. Anything
// else: nullopt.
std::optional<SandboxSetting> parse_sandbox_setting(const char* value);

struct SandboxDecision {
  bool enabled = true;
  std::vector<std::string> log_lines;  // for standard error, one line each
  bool notice = false;                 // the window tells the user it runs without the sandbox
};

// `value` is the setting's text (nullptr when unset). `trial` runs only when the setting leaves
// the choice to the program; an unknown value is reported and treated as "auto".
SandboxDecision decide_web_sandbox(const char* value, const std::function<TrialResult()>& trial);

// The program's check: reads the setting and, for "auto", starts the trial at construction, so it
// runs while GTK starts. decide() is asked once, before the web context is created.
class WebSandboxCheck {
 public:
  explicit WebSandboxCheck(const char* value,
                           const std::vector<std::string>& trial_command = bubblewrap_trial_command());
  // Waits for the trial if there is one; writes the log lines to standard error the first time.
  SandboxDecision decide();

 private:
  std::optional<std::string> value_;
  std::optional<SandboxTrial> trial_;
  std::optional<SandboxDecision> decision_;
};

}  // namespace vlt
