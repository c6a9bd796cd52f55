#include "own_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "process.h"

namespace vlt::test {

namespace {
constexpr const char* kMarker = "VLT_OWN_PROCESS_TEST";
}

bool in_own_process(const std::vector<std::string>& environment) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  const char* marker = std::getenv(kMarker);
  if (marker && name == marker) return true;

  // setpriv ends the fresh process with this one, so a test stopped by its time limit leaves
  // nothing behind.
  std::vector<std::string> args = {"--pdeathsig", "KILL", "/usr/bin/env", std::string(kMarker) + "=" + name};
  args.insert(args.end(), environment.begin(), environment.end());
  args.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
  args.push_back("--gtest_filter=" + name);
  RunResult run = run_captured("/usr/bin/setpriv", args);
  std::fputs(run.out.c_str(), stdout);
  std::fputs(run.err.c_str(), stderr);
  // A filter that matched nothing would pass too; the summary says one test ran and passed.
  EXPECT_TRUE(run.status.success() && run.out.find("[  PASSED  ] 1 test.") != std::string::npos)
      << name << " did not pass in its own process (its output is above)";
  return false;
}

}  // namespace vlt::test
