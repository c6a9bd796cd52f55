#include "process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace vlt {

namespace windows_seams {
extern BOOL(WINAPI* assign_to_job)(HANDLE job, HANDLE process);
}  // namespace windows_seams

namespace {

using test::TempFolder;

// The helper program is built beside the tests.
std::string helper() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return (std::filesystem::path(std::wstring(path, n)).parent_path() / "child_tree.exe").string();
}

bool wait_for_file(const std::filesystem::path& file) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Closes the handle even when a failed ASSERT returns early. OpenProcess gives null on failure,
// which is skipped.
struct OwnedHandle {
  HANDLE h;
  ~OwnedHandle() {
    if (h) CloseHandle(h);
  }
};

TEST(WindowsProcess, AStartedChildAndItsOwnChildEndWhenTheJobCloses) {
  TempFolder dir("vlt-job");
  // The job belongs to the program that called start_process, so a program of its own (the
  // helper) starts the tree and ends; its end closes the job.
  Started leader = start_process(helper(), {"tree", dir.path().string()}, {Stdio::null, Stdio::null, Stdio::null});
  ASSERT_EQ(leader.error, 0) << reason_text(leader.error);
  ASSERT_TRUE(wait_for_file(dir.path() / "pids"));
  DWORD parent_pid = 0, child_pid = 0;
  std::ifstream(dir.path() / "pids") >> parent_pid >> child_pid;
  // Opened while both processes still run. An open handle keeps naming the same process after it
  // ends, whereas a bare id could by then belong to another one. SYNCHRONIZE is the only right
  // that waiting needs.
  OwnedHandle parent{OpenProcess(SYNCHRONIZE, FALSE, parent_pid)};
  OwnedHandle child{OpenProcess(SYNCHRONIZE, FALSE, child_pid)};
  ASSERT_NE(parent.h, nullptr);
  ASSERT_NE(child.h, nullptr);
  // A zero timeout asks for the state without waiting: WAIT_TIMEOUT means the process has not
  // ended. Without this check, a child that died early would look as if the job had ended it.
  ASSERT_EQ(WaitForSingleObject(child.h, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "both run while the job is open";

  std::ofstream(dir.path() / "go").put('1');
  // On Windows the pid field holds the process handle as a number, not the process id, so it can
  // be waited on directly.
  auto* leader_handle = reinterpret_cast<HANDLE>(leader.pid);
  ASSERT_EQ(WaitForSingleObject(leader_handle, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  // 99 is not a code the helper returns, so a failed read cannot pass for its 0. The helper's tree
  // mode uses 10 to 12 to tell which of its steps failed.
  DWORD leader_code = 99;
  GetExitCodeProcess(leader_handle, &leader_code);
  EXPECT_EQ(leader_code, 0u);
  EXPECT_TRUE(reap_if_ended(leader.pid));
  // They would sleep on for a minute; the job ends them long before.
  EXPECT_EQ(WaitForSingleObject(parent.h, 20000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the started child";
  EXPECT_EQ(WaitForSingleObject(child.h, 20000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the child's own child";
}

TEST(WindowsProcess, TerminateEndsAChildWithExitCodeOne) {
  Started child = start_process(helper(), {"sleep"}, {Stdio::null, Stdio::null, Stdio::null});
  ASSERT_EQ(child.error, 0) << reason_text(child.error);
  EXPECT_FALSE(reap_if_ended(child.pid)) << "still running";
  ASSERT_EQ(terminate_process(child.pid), 0);
  auto* handle = reinterpret_cast<HANDLE>(child.pid);
  // Termination is only started by the call above, so the exit code is final only after this wait;
  // until then it could read as still active.
  ASSERT_EQ(WaitForSingleObject(handle, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(handle, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(reap_if_ended(child.pid));
}

// Commands run on several threads: a child started by one must not hold another's pipe open, or
// that command's read would wait for the child to end.
TEST(WindowsProcess, AChildInheritsItsOwnStreamsOnly) {
  // The TRUE makes both pipe ends inheritable, so a start that passed on every inheritable handle
  // would give the child a copy of the write end.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inheritable, 0));  // as another command's capture
  Started child = start_process(helper(), {"sleep"}, {Stdio::null, Stdio::null, Stdio::null});
  ASSERT_EQ(child.error, 0);
  // The test's own writer must be closed before the check, or the pipe would stay whole whatever
  // the child holds. The child sleeps for a minute, so it is still alive when the pipe is
  // examined.
  CloseHandle(write_end);
  // With no writer left the pipe is broken; a copy inherited by the child would still be a writer.
  DWORD available = 0;
  EXPECT_FALSE(PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr)) << "the child holds the pipe";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(read_end);
  EXPECT_EQ(terminate_process(child.pid), 0);
  while (!reap_if_ended(child.pid)) Sleep(5);
}

TEST(WindowsProcess, CapturesBothStreamsAndTheExitCode) {
  RunResult run = run_captured(helper(), {"streams"});
  ASSERT_TRUE(run.started) << reason_text(run.error);
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(run.status.code, 3);
  EXPECT_FALSE(run.status.success());
  EXPECT_EQ(run.out, "to out");
  EXPECT_EQ(run.err, "to err");
}

TEST(WindowsProcess, ArgumentsArriveUnsplitAndUninterpreted) {
  // The helper prints each argument in brackets with nothing between, so a split, joined or lost
  // one changes the output; the empty argument must appear as []. %PATH% and "& echo hi" would
  // come out altered if a command shell stood in between.
  RunResult run = run_captured(helper(), {"args", "two words", "say \"hi\"", "C:\\dir with space\\", "", "%PATH%",
                                          "& echo hi", "tab\there", "pässwörd ✓", "end\\\\"});
  ASSERT_TRUE(run.status.success()) << run.err;
  EXPECT_EQ(run.out,
            "[two words][say \"hi\"][C:\\dir with space\\][][%PATH%][& echo hi][tab\there][pässwörd ✓][end\\\\]");
}

TEST(WindowsProcess, AFailedStartIsAnErrorNotAChild) {
  TempFolder dir("vlt-start");
  const struct {
    const char* name;
    std::string program;
    int error;
  } cases[] = {
      {"missing file", (dir.path() / "missing.exe").string(), ERROR_FILE_NOT_FOUND},
      {"a folder", dir.path().string(), ERROR_ACCESS_DENIED},
  };
  // Each row goes through both ways of starting, which must report the same system error:
  // start_process with kNoProcess as the pid, run_captured with started left false.
  for (const auto& c : cases) {
    Started child = start_process(c.program, {}, {Stdio::null, Stdio::null, Stdio::null});
    EXPECT_EQ(child.error, c.error) << c.name;
    EXPECT_EQ(child.pid, kNoProcess) << c.name;
    RunResult run = run_captured(c.program, {});
    EXPECT_FALSE(run.started) << c.name;
    EXPECT_EQ(run.error, c.error) << c.name;
  }
  EXPECT_EQ(start_process(helper(), {}, {Stdio::null, Stdio::capture, Stdio::null}).error, ERROR_INVALID_PARAMETER)
      << "a child left running cannot have its output captured";
}

TEST(WindowsProcess, ReasonTextHasWords) {
  // Windows ends its own message texts with a line break, which must not be left in the words
  // returned.
  EXPECT_EQ(reason_text(ERROR_FILE_NOT_FOUND).find_first_of("\r\n"), std::string::npos);
  EXPECT_FALSE(reason_text(ERROR_FILE_NOT_FOUND).empty());
  EXPECT_FALSE(reason_text(0x7FFF1234).empty());
}

// A child the job refuses would outlive the program: it is ended, never resumed, and the start
// fails with a sentence saying so, whether it was to run on or to be waited for.
class RefusedJob : public ::testing::Test {
 protected:
  static BOOL WINAPI refuse(HANDLE, HANDLE process) {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    refused_.push_back(copy);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  void SetUp() override { windows_seams::assign_to_job = refuse; }
  void TearDown() override {
    windows_seams::assign_to_job = AssignProcessToJobObject;
    for (HANDLE h : refused_) CloseHandle(h);
    refused_.clear();
  }
  // The one refused child has ended, with the code of a forced end, and never ran: it wrote nothing.
  void expect_refused_child_ended(const char* name) {
    ASSERT_EQ(refused_.size(), 1u) << name;
    EXPECT_EQ(WaitForSingleObject(refused_[0], 0), static_cast<DWORD>(WAIT_OBJECT_0)) << name << ": ended already";
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(refused_[0], &code));
    EXPECT_EQ(code, 1u) << name;
  }
  static inline std::vector<HANDLE> refused_;
};

TEST_F(RefusedJob, AStartedChildIsEndedAndTheStartFails) {
  TempFolder dir("vlt-job");
  Started child = start_process(helper(), {"tree", dir.path().string()}, {Stdio::null, Stdio::null, Stdio::null});
  EXPECT_NE(child.error, 0);
  EXPECT_EQ(child.pid, kNoProcess);
  expect_refused_child_ended("start_process");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pids")) << "it never ran";
  EXPECT_EQ(reason_text(child.error),
            "The program could not be tied to Veltrano's end, so it was stopped before it ran");
}

TEST_F(RefusedJob, ARunToItsEndIsNotStarted) {
  RunResult run = run_captured(helper(), {"streams"});
  EXPECT_FALSE(run.started);
  EXPECT_NE(run.error, 0);
  EXPECT_EQ(run.out, "");
  expect_refused_child_ended("run_captured");
}

}  // namespace
}  // namespace vlt
