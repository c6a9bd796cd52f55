// Child processes on POSIX: spawning from an argument vector (never a shell), waiting, terminating,
// and searching PATH. Failures are errno values; reason_text() is the one place they become words.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlt {

// What a child's standard stream is connected to.
enum class Stdio { inherit, null, capture };

struct StdioChoice {
  Stdio in = Stdio::inherit;
  Stdio out = Stdio::inherit;
  Stdio err = Stdio::inherit;
};

// A started child. The read ends exist only for streams chosen as `capture` (stdout, stderr; stdin
// cannot be captured); the caller owns them.
struct Spawned {
  int error = 0;  // errno of the failed start (exec failures included); 0 when the child runs
  pid_t pid = -1;
  int out_fd = -1;
  int err_fd = -1;
};

// How a waited-for child ended.
struct ExitStatus {
  int error = 0;       // errno of a failed wait; 0 otherwise
  int code = -1;       // exit code when the child exited, -1 when a signal ended it
  int signal = 0;      // the ending signal, or 0
  bool success() const { return error == 0 && code == 0; }
};

// The outcome of running a program to its end.
struct RunResult {
  bool started = false;  // false: `error` tells why the program could not be started
  int error = 0;         // errno of the failed start, wait or read; 0 otherwise
  ExitStatus status;
  std::string out;  // captured bytes (runs with capture only)
  std::string err;
};

// The system's description of an errno value, e.g. "No such file or directory".
std::string reason_text(int error);

// Starts `program` (a path; no search) with argv[0] = program and then `args`. A program that is
// missing or may not be executed is refused before anything starts.
Spawned spawn_process(const std::string& program, const std::vector<std::string>& args,
                      StdioChoice stdio);

// Blocks until the child ends and reaps it.
ExitStatus wait_process(pid_t pid);

// Reaps the child if it has ended; true when it is gone (reaped now, or not our child any more).
bool reap_if_ended(pid_t pid);

// Sends SIGTERM; 0 or the errno of the failure. Does not wait.
int terminate_process(pid_t pid);

// Runs to the end with stdin, stdout and stderr inherited.
RunResult run_inherited(const std::string& program, const std::vector<std::string>& args);

// Runs to the end with stdin from the null device and stdout and stderr captured.
RunResult run_captured(const std::string& program, const std::vector<std::string>& args);

// The first executable regular file called `name` in the ':'-separated folder list `path_value`.
// Empty and relative entries are skipped: they would make the result depend on the working folder.
std::optional<std::string> find_in_path(std::string_view name, std::string_view path_value);

}  // namespace vlt
