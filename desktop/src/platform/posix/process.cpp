#include "child_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runnable_file.h"

extern char** environ;

namespace vlt {
namespace {

// Owns the posix_spawn helper objects for one call.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Connects child stream `target` as chosen; for capture, `read_end` receives the parent's end.
int plan_stream(SpawnSetup& s, int target, Stdio choice, int& read_end, int& write_end) {
  switch (choice) {
    case Stdio::inherit:
      return 0;
    case Stdio::null:
      return posix_spawn_file_actions_addopen(&s.actions, target, "/dev/null",
                                              target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    case Stdio::capture: {
      // Both ends close on exec; dup2 in the child gives the target a descriptor without that flag.
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
      read_end = fds[0];
      write_end = fds[1];
      return posix_spawn_file_actions_adddup2(&s.actions, write_end, target);
    }
  }
  return EINVAL;
}

ExitStatus decode_status(int raw) {
  ExitStatus st;
  if (WIFEXITED(raw)) {
    st.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    st.signal = WTERMSIG(raw);
  }
  return st;
}

}  // namespace

std::string reason_text(int error) {
  std::array<char, 256> buf{};
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(error, buf.data(), buf.size());
  return text ? std::string(text) : "Unknown error " + std::to_string(error);
}

int not_found_error() { return ENOENT; }

std::string environment_search_path() {
  const char* path = std::getenv("PATH");
  return path ? path : "";
}

Spawned spawn_process(const std::string& program, const std::vector<std::string>& args,
                      StdioChoice stdio) {
  Spawned result;
  // Decided before the start, so a missing or unrunnable program is a start failure on every
  // platform, also where the exec's own error never reaches posix_spawn (qemu-user).
  if (int refusal = runnable_file_error(program); refusal != 0) {
    result.error = refusal;
    return result;
  }
  SpawnSetup setup;
  int out_w = -1, err_w = -1, unused = -1;

  int rc = 0;
  if (stdio.in == Stdio::capture) rc = EINVAL;  // nothing writes to a child's stdin here
  if (rc == 0) rc = plan_stream(setup, STDIN_FILENO, stdio.in, unused, unused);
  if (rc == 0) rc = plan_stream(setup, STDOUT_FILENO, stdio.out, result.out_fd, out_w);
  if (rc == 0) rc = plan_stream(setup, STDERR_FILENO, stdio.err, result.err_fd, err_w);

  // The shell may ignore SIGPIPE or block signals; a child starts with the defaults.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&setup.attr, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  if (rc == 0) rc = posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  if (rc == 0) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // An exec that fails after the check (the file replaced meanwhile, a script's missing
    // interpreter) is still posix_spawn's own result on glibc, not a child.
    rc = ::posix_spawn(&result.pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  }

  close_fd(out_w);
  close_fd(err_w);
  if (rc != 0) {
    close_fd(result.out_fd);
    close_fd(result.err_fd);
    result.pid = -1;
    result.error = rc;
  }
  return result;
}

ExitStatus wait_process(pid_t pid) {
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) {
      ExitStatus st;
      st.error = errno;
      return st;
    }
  }
  return decode_status(raw);
}

Started start_process(const std::string& program, const std::vector<std::string>& args,
                      StdioChoice stdio) {
  if (stdio.out == Stdio::capture || stdio.err == Stdio::capture) return {EINVAL, kNoProcess};
  Spawned child = spawn_process(program, args, stdio);
  return {child.error, child.error == 0 ? ProcessId{child.pid} : kNoProcess};
}

bool reap_if_ended(ProcessId pid) {
  if (pid <= 0) return true;
  int raw = 0;
  for (;;) {
    pid_t r = ::waitpid(static_cast<pid_t>(pid), &raw, WNOHANG);
    if (r == pid) return true;
    if (r == 0) return false;
    if (errno != EINTR) return true;  // ECHILD: already reaped elsewhere
  }
}

int terminate_process(ProcessId pid) {
  if (pid <= 0) return ESRCH;  // never signal a process group by accident
  return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0 ? 0 : errno;
}

}  // namespace vlt

namespace vlt {
namespace {

// Reads both pipes until each reaches end of file; polling both so a full pipe never stalls the child.
int drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out, &err};
  std::array<char, 16384> buf;
  int open = (out_fd >= 0) + (err_fd >= 0);
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buf.data(), buf.size());
      if (n > 0) {
        sinks[i]->append(buf.data(), static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;  // poll ignores negative descriptors
        --open;
      }
    }
  }
  return 0;
}

}  // namespace

RunResult run_captured(const std::string& program, const std::vector<std::string>& args) {
  RunResult result;
  Spawned child = spawn_process(program, args, {Stdio::null, Stdio::capture, Stdio::capture});
  if (child.error != 0) {
    result.error = child.error;
    return result;
  }
  result.started = true;
  int read_error = drain(child.out_fd, child.err_fd, result.out, result.err);
  close_fd(child.out_fd);
  close_fd(child.err_fd);
  // Always reap, even when reading failed, so no zombie is left behind.
  result.status = wait_process(child.pid);
  result.error = read_error != 0 ? read_error : result.status.error;
  return result;
}

std::optional<std::string> find_in_path(std::string_view name, std::string_view path_value) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  size_t start = 0;
  while (start <= path_value.size()) {
    size_t end = path_value.find(':', start);
    if (end == std::string_view::npos) end = path_value.size();
    std::string_view dir = path_value.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir.front() != '/') continue;
    std::string candidate(dir);
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    if (runnable_file_error(candidate) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace vlt
