// Child processes on Windows: CreateProcessW from a quoted argument vector, no console window of
// their own, every child inside one job object that ends it (and what it started) when this
// program ends, however it ends.
#include "process.h"

#include <windows.h>

#include <thread>
#include <vector>

#include "command_line.h"
#include "wide_text.h"

namespace vlt {

namespace windows_seams {
// The job step, replaced by the tests: whether a real assignment can be made to fail depends on the
// Windows version's (and Wine's) nested jobs, not on this code.
BOOL(WINAPI* assign_to_job)(HANDLE job, HANDLE process) = AssignProcessToJobObject;
}  // namespace windows_seams

namespace {

// Kill-on-close: the job's last handle is this process's, so its end is the children's end. A job
// without that limit would let children outlive the program, so it counts as none.
HANDLE children_job() {
  static HANDLE job = [] {
    HANDLE created = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (created && !SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(created);
      created = nullptr;
    }
    return created;
  }();
  return job;
}

// Our own code for a child that could not be put in the job (bit 29: an application's code, never
// the system's), worded by reason_text().
constexpr DWORD kNotInJob = 0x20000000u | 1u;

// Owns one kernel handle and closes it once. Copying is deleted, since two owners would close the
// same handle twice. Null and INVALID_HANDLE_VALUE both count as empty: CreateFileW reports
// failure with the latter.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE value) : h(value) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  void reset() {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

// Reads from NUL give end of file and writes to it vanish. The handle is opened inheritable, or
// the child could not receive it.
HANDLE open_null(bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(L"NUL", write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, OPEN_EXISTING, 0, nullptr);
}

// The parent's own standard handle, made inheritable for the child (a copy; ours stays as it is).
HANDLE inherited_std(DWORD which) {
  HANDLE own = GetStdHandle(which);
  // A program without a console may have no standard handles; null then leaves that stream of the
  // child unset instead of failing the launch.
  if (!own || own == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

// The destructors close whatever is still open, so a launch that stops halfway leaks no stream
// handles.
struct Streams {
  Handle in, out, err;            // the child's ends
  Handle out_read, err_read;      // ours, for captured streams
};

// Prepares one stream and returns 0 or a Windows error code. A null `read_end` marks a stream that
// cannot be captured, which is how launch() passes standard input.
DWORD plan(Stdio choice, DWORD which, Handle& child_end, Handle* read_end) {
  switch (choice) {
    case Stdio::inherit:
      child_end.h = inherited_std(which);
      return 0;
    case Stdio::null:
      child_end.h = open_null(which != STD_INPUT_HANDLE);
      return child_end.h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    case Stdio::capture: {
      if (!read_end) return ERROR_INVALID_PARAMETER;
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      HANDLE r = nullptr, w = nullptr;
      if (!CreatePipe(&r, &w, &inherit, 0)) return GetLastError();
      SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);  // only the write end goes to the child
      read_end->h = r;
      child_end.h = w;
      return 0;
    }
  }
  return ERROR_INVALID_PARAMETER;
}

// When `error` is 0 the receiver owns `process` and has to close it.
struct Launched {
  DWORD error = 0;
  HANDLE process = nullptr;
};

Launched launch(const std::string& program, const std::vector<std::string>& args, StdioChoice stdio,
                Streams& streams) {
  DWORD rc = plan(stdio.in, STD_INPUT_HANDLE, streams.in, nullptr);
  if (!rc) rc = plan(stdio.out, STD_OUTPUT_HANDLE, streams.out, &streams.out_read);
  if (!rc) rc = plan(stdio.err, STD_ERROR_HANDLE, streams.err, &streams.err_read);
  if (rc) return {rc, nullptr};

  std::wstring path = to_wide(program);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {GetLastError(), nullptr};
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {ERROR_ACCESS_DENIED, nullptr};

  std::vector<std::wstring> wide_args;
  for (const auto& a : args) wide_args.push_back(to_wide(a));
  std::wstring line = build_command_line(path, wide_args);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = streams.in.h;
  startup.StartupInfo.hStdOutput = streams.out.h;
  startup.StartupInfo.hStdError = streams.err.h;
  // The child inherits its three streams and nothing else: commands run on several threads, and a
  // pipe of another command's child, inherited here, would keep that pipe open for as long as
  // this child lives.
  std::vector<HANDLE> inherit;
  for (HANDLE h : {streams.in.h, streams.out.h, streams.err.h}) {
    if (h && h != INVALID_HANDLE_VALUE) inherit.push_back(h);
  }
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<char> list_bytes(list_size);
  auto* attribute_list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  bool listed = !inherit.empty() && InitializeProcThreadAttributeList(attribute_list, 1, 0, &list_size) &&
                UpdateProcThreadAttribute(attribute_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit.data(),
                                          inherit.size() * sizeof(HANDLE), nullptr, nullptr);
  if (listed) startup.lpAttributeList = attribute_list;
  PROCESS_INFORMATION info{};
  // Suspended until it is in the job, so nothing it starts can escape it.
  DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  BOOL created = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, !inherit.empty(), flags, nullptr,
                                nullptr, &startup.StartupInfo, &info);
  DWORD error = created ? 0 : GetLastError();
  if (listed) DeleteProcThreadAttributeList(attribute_list);
  if (!created) return {error, nullptr};
  // Outside the job it would outlive this program: ended before it ran a single instruction.
  HANDLE job = children_job();
  if (!job || !windows_seams::assign_to_job(job, info.hProcess)) {
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {kNotInJob, nullptr};
  }
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  streams.in.reset();
  streams.out.reset();
  streams.err.reset();
  return {0, info.hProcess};
}

// Blocks until the process ends, with no time limit, and leaves the handle open for the caller to
// close.
ExitStatus wait_for(HANDLE process) {
  ExitStatus st;
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) {
    st.error = static_cast<int>(GetLastError());
    return st;
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) {
    st.error = static_cast<int>(GetLastError());
    return st;
  }
  // Windows exit codes are unsigned, so large ones turn negative here: 0xC0000005 becomes
  // -1073741819.
  st.code = static_cast<int>(code);
  return st;
}

// Stops when ReadFile fails, as it does once every write end of the pipe is closed. A grandchild
// that inherited the write end therefore keeps this reading after the child itself has ended.
void read_all(HANDLE from, std::string& into) {
  char buf[16384];
  DWORD n = 0;
  while (ReadFile(from, buf, sizeof buf, &n, nullptr) && n > 0) into.append(buf, n);
}

}  // namespace

std::string reason_text(int error) {
  if (static_cast<DWORD>(error) == kNotInJob) {
    return "The program could not be tied to Veltrano's end, so it was stopped before it ran";
  }
  wchar_t* text = nullptr;
  DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                  FORMAT_MESSAGE_IGNORE_INSERTS,
                              nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPWSTR>(&text), 0,
                              nullptr);
  std::wstring message = size && text ? std::wstring(text, size) : L"";
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return message.empty() ? "Unknown error " + std::to_string(error) : from_wide(message);
}

int not_found_error() { return ERROR_FILE_NOT_FOUND; }

// The id handed back is the process handle itself, not the number Windows shows for a process. It
// stays open until reap_if_ended() finds the child ended.
Started start_process(const std::string& program, const std::vector<std::string>& args,
                      StdioChoice stdio) {
  // Nothing here would read a captured stream: its read end closes with `streams` on return.
  if (stdio.out == Stdio::capture || stdio.err == Stdio::capture) {
    return {ERROR_INVALID_PARAMETER, kNoProcess};
  }
  Streams streams;
  Launched child = launch(program, args, stdio, streams);
  if (child.error) return {static_cast<int>(child.error), kNoProcess};
  return {0, reinterpret_cast<ProcessId>(child.process)};
}

// Polls with a zero timeout and never blocks. A true result means the handle has been closed, so
// the same id must not be used again, here or in terminate_process().
bool reap_if_ended(ProcessId pid) {
  if (pid == kNoProcess) return true;
  HANDLE process = reinterpret_cast<HANDLE>(pid);
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) return false;
  CloseHandle(process);
  return true;
}

// Ends the child with exit code 1 but neither waits for it nor closes the handle; reap_if_ended()
// still has to do that.
int terminate_process(ProcessId pid) {
  if (pid == kNoProcess) return ERROR_INVALID_HANDLE;
  return TerminateProcess(reinterpret_cast<HANDLE>(pid), 1) ? 0 : static_cast<int>(GetLastError());
}

RunResult run_captured(const std::string& program, const std::vector<std::string>& args) {
  RunResult result;
  Streams streams;
  // Standard input is NUL, so a child that reads it gets end of file instead of waiting for input.
  Launched child = launch(program, args, {Stdio::null, Stdio::capture, Stdio::capture}, streams);
  if (child.error) {
    result.error = static_cast<int>(child.error);
    return result;
  }
  result.started = true;
  // Both pipes drained at once, so a full one never stalls the child.
  std::thread err_reader(read_all, streams.err_read.h, std::ref(result.err));
  read_all(streams.out_read.h, result.out);
  // The reader writes into `result.err`, so it must finish before the result is returned.
  err_reader.join();
  result.status = wait_for(child.process);
  result.error = result.status.error;
  CloseHandle(child.process);
  return result;
}

// Takes a bare program name; one with a slash, backslash or colon is refused, so the name cannot
// lead outside the listed folders.
std::optional<std::string> find_in_path(std::string_view name, std::string_view path_value) {
  if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos) return std::nullopt;
  // Programs only: a .bat or .cmd would run through cmd.exe, which reads its arguments anew.
  std::vector<std::string> names;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "tool" is tried as tool.exe, then tool.com; "Tool.EXE" is kept as given; "tool.bat" is only
  // looked for as tool.bat.exe and tool.bat.com.
  if (lower.ends_with(".exe") || lower.ends_with(".com")) names.emplace_back(name);
  else names = {std::string(name) + ".exe", std::string(name) + ".com"};
  std::size_t start = 0;
  // The last entry has no semicolon after it: in a value of 6 characters without one, `end` is 6
  // and `start` becomes 7, which ends the loop.
  while (start <= path_value.size()) {
    std::size_t end = path_value.find(';', start);
    if (end == std::string_view::npos) end = path_value.size();
    std::string dir(path_value.substr(start, end - start));
    start = end + 1;
    // An entry may be wrapped in quotes, which are not part of the folder's name.
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    // Absolute only: "C:\x" or "\\server\x"; a relative entry or "C:x" depends on the working folder.
    bool absolute = (dir.size() >= 3 && dir[1] == ':' && (dir[2] == '\\' || dir[2] == '/')) ||
                    dir.starts_with("\\\\");
    if (!absolute) continue;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    for (const auto& candidate : names) {
      std::string full = dir + candidate;
      DWORD attributes = GetFileAttributesW(to_wide(full).c_str());
      // The first match wins: folders in PATH order, and .exe before .com within a folder.
      if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return full;
    }
  }
  return std::nullopt;
}

std::string environment_search_path() {
  DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  // The first call counts the terminator and the second does not, so this drops the trailing null:
  // a PATH of 10 characters gives 11, then 10.
  value.resize(GetEnvironmentVariableW(L"PATH", value.data(), size));
  return from_wide(value);
}

}  // namespace vlt
