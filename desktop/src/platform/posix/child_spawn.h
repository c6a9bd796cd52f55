// POSIX children with their pipes, for the callers that read a child's output themselves (the
// sandbox trial) and for the portable process functions built on it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "process.h"

namespace vlt {

// A started child. The read ends exist only for streams chosen as `capture` (stdout, stderr; stdin
// cannot be captured); the caller owns them.
struct Spawned {
  int error = 0;  // errno of the failed start (exec failures included); 0 when the child runs
  pid_t pid = -1;
  int out_fd = -1;
  int err_fd = -1;
};

// Starts `program` (a path; no search) with argv[0] = program and then `args`. A program that is
// missing or may not be executed is refused before anything starts.
Spawned spawn_process(const std::string& program, const std::vector<std::string>& args,
                      StdioChoice stdio);

// Blocks until the child ends and reaps it.
ExitStatus wait_process(pid_t pid);

}  // namespace vlt
