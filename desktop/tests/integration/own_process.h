// Some checks need a process nothing has touched yet: GLib fixes the XDG folders and the session
// bus at first use, whichever test came first. Such a test runs itself again, alone, in a fresh
// process of this executable:
//   if (!in_own_process()) return;  // the fresh process goes on with the test body
// The first process records a failure unless the fresh one passed, and shows its output.
#pragma once

#include <string>
#include <vector>

namespace vlt::test {

// `environment` holds "NAME=value" settings for the fresh process only.
bool in_own_process(const std::vector<std::string>& environment = {});

}  // namespace vlt::test
