#include "sandbox_trial.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "child_spawn.h"

namespace vlt {
namespace {

constexpr std::size_t kComplaintLimit = 240;

// The first non-empty line, without control characters, cut to a length that fits one log line.
std::string first_line(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  std::string line = text.substr(start, text.find('\n', start) - start);
  std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  if (line.size() > kComplaintLimit) line = line.substr(0, kComplaintLimit) + "...";
  return line;
}

}  // namespace

std::vector<std::string> bubblewrap_trial_command() {
  // No --unshare-user, as in WebKit's own launch: bubblewrap makes one itself unless it runs as root.
  return {"/usr/bin/bwrap", "--die-with-parent", "--unshare-pid", "--unshare-uts", "--unshare-ipc",
          "--unshare-net",  "--ro-bind", "/", "/", "--proc", "/proc", "--dev", "/dev", "/bin/true"};
}

SandboxTrial::SandboxTrial(const std::vector<std::string>& command, std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
  if (command.empty()) {
    result_ = TrialResult{TrialOutcome::unrunnable, "no command"};
    return;
  }
  std::vector<std::string> args(command.begin() + 1, command.end());
  Spawned child = spawn_process(command.front(), args, {Stdio::null, Stdio::null, Stdio::capture});
  if (child.error == ENOENT) {
    result_ = TrialResult{TrialOutcome::missing, ""};
  } else if (child.error != 0) {
    result_ = TrialResult{TrialOutcome::unrunnable, reason_text(child.error)};
  } else {
    pid_ = child.pid;
    err_fd_ = child.err_fd;
  }
}

SandboxTrial::~SandboxTrial() {
  if (err_fd_ >= 0) ::close(err_fd_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait_process(pid_);
  }
}

TrialResult SandboxTrial::result() {
  if (result_) return *result_;
  // Read its complaints until it closes standard error (it ends) or time runs out.
  std::string complaints;
  std::array<char, 1024> buf;
  while (err_fd_ >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                      std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{err_fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    ssize_t n = ::read(err_fd_, buf.data(), buf.size());
    if (n > 0) {
      if (complaints.size() < 4096) complaints.append(buf.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      ::close(err_fd_);
      err_fd_ = -1;
    }
  }
  if (err_fd_ >= 0) {  // still running at the limit
    ::close(err_fd_);
    err_fd_ = -1;
    ::kill(pid_, SIGKILL);
    wait_process(pid_);
    pid_ = -1;
    return *(result_ = TrialResult{TrialOutcome::timed_out, ""});
  }
  // Standard error closed: bubblewrap keeps it open until it exits, so this wait is short.
  ExitStatus status = wait_process(pid_);
  pid_ = -1;
  if (status.success()) return *(result_ = TrialResult{TrialOutcome::started, ""});
  std::string detail = first_line(complaints);
  if (detail.empty()) {
    detail = status.signal != 0 ? "ended by signal " + std::to_string(status.signal)
                                : "exit status " + std::to_string(status.code);
  }
  return *(result_ = TrialResult{TrialOutcome::refused, detail});
}

}  // namespace vlt
