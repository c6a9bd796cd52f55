// Child processes as the model-server commands see them: started from an argument vector (never a
// shell), waited for, terminated, and found on the program search path. Each platform folder
// implements this header; `error` values are the system's own codes (errno, or a Win32 error) and
// reason_text() is the one place they become words.
#pragma once

#include <cstdint>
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

// The system's name of a started child: a process id on POSIX, a process handle on Windows.
using ProcessId = std::intptr_t;
inline constexpr ProcessId kNoProcess = -1;

// How a waited-for child ended.
struct ExitStatus {
  int error = 0;   // code of a failed wait; 0 otherwise
  int code = -1;   // exit code when the child exited, -1 when a signal ended it
  int signal = 0;  // the ending signal, or 0
  bool success() const { return error == 0 && code == 0; }
};

// The outcome of running a program to its end.
struct RunResult {
  bool started = false;  // false: `error` tells why the program could not be started
  int error = 0;         // code of the failed start, wait or read; 0 otherwise
  ExitStatus status;
  std::string out;  // captured bytes (runs with capture only)
  std::string err;
};

// A child left running. Its standard streams may be inherited or the null device, not captured.
struct Started {
  int error = 0;  // code of the failed start; 0 when the child runs
  ProcessId pid = kNoProcess;
};

// The system's description of an error code, e.g. "No such file or directory".
std::string reason_text(int error);

// The code of "no such file", for a program the search did not find.
int not_found_error();

// Starts `program` (a path; no search) with `args`, not waiting for it. On Windows the child gets
// no console window of its own and ends with this program.
Started start_process(const std::string& program, const std::vector<std::string>& args,
                      StdioChoice stdio);

// Releases the child if it has ended; true when it is gone (ended now, or not ours any more).
bool reap_if_ended(ProcessId pid);

// Asks the child to end (SIGTERM; on Windows forced termination with exit code 1); 0 or the code
// of the failure. Does not wait.
int terminate_process(ProcessId pid);

// Runs to the end with stdin from the null device and stdout and stderr captured.
RunResult run_captured(const std::string& program, const std::vector<std::string>& args);

// The first program called `name` in the folder list `path_value` (':'-separated on POSIX,
// ';'-separated on Windows, where the names of PATHEXT are tried too). Empty and relative entries
// are skipped: they would make the result depend on the working folder.
std::optional<std::string> find_in_path(std::string_view name, std::string_view path_value);

// The program search path of the environment now.
std::string environment_search_path();

}  // namespace vlt
