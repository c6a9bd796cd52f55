// One trial run of the web-process sandbox: bubblewrap with the namespaces WebKit asks for, running
// /bin/true. It fails wherever WebKit's launch would (user namespaces switched off in the kernel,
// AppArmor's restriction on Ubuntu, a container's seccomp filter, a chroot), because it runs as a
// child of this program and so meets the same profile, filters and limits.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vlt {

enum class TrialOutcome {
  started,    // the sandbox came up and the command inside it succeeded
  refused,    // bubblewrap ran and failed; `detail` holds its first line of complaint
  missing,    // no bubblewrap at the fixed path
  unrunnable, // it could not be started for another reason; `detail` says which
  timed_out,  // it had not finished within the limit and was killed
};

struct TrialResult {
  TrialOutcome outcome = TrialOutcome::started;
  std::string detail;
};

// WebKit launches /usr/bin/bwrap (its build-time path), never one found on PATH.
std::vector<std::string> bubblewrap_trial_command();

inline constexpr std::chrono::milliseconds kTrialLimit{3000};

// Starts `command` (argv, argv[0] a path) at construction; result() collects it, so the trial can
// run while the rest of the program starts.
class SandboxTrial {
 public:
  explicit SandboxTrial(const std::vector<std::string>& command,
                        std::chrono::milliseconds limit = kTrialLimit);
  ~SandboxTrial();  // a trial never collected is killed and reaped
  SandboxTrial(const SandboxTrial&) = delete;
  SandboxTrial& operator=(const SandboxTrial&) = delete;

  // Waits until the command ends or the limit, counted from the start, has passed.
  TrialResult result();

 private:
  std::chrono::steady_clock::time_point deadline_;
  pid_t pid_ = -1;
  int err_fd_ = -1;
  std::optional<TrialResult> result_;
};

}  // namespace vlt
