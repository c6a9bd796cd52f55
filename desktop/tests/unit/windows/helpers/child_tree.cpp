// The program the Windows process tests start. Its first argument picks what it does:
//   streams           "to out" on stdout, "to err" on stderr, exit code 3
//   args A...         each argument as read by CommandLineToArgvW, as "[A]", in UTF-8
//   sleep             waits a minute (long past any test's limit), then exits 0
//   tree DIR          starts "parent DIR" through start_process, waits for DIR\pids, then for
//                     DIR\go, and exits, which closes its job
//   parent DIR        starts "sleep" with a bare CreateProcessW, so only the job it inherits
//                     holds it, writes "<own pid> <its pid>" to DIR\pids, then sleeps
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "wide_text.h"

namespace {

std::filesystem::path own_path() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(std::wstring(path, n));
}

std::vector<std::wstring> arguments() {
  int count = 0;
  LPWSTR* raw = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(raw + 1, raw + count);
  LocalFree(raw);
  return args;
}

bool wait_for_file(const std::filesystem::path& file) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int tree(const std::filesystem::path& dir) {
  vlt::Started parent = vlt::start_process(own_path().string(), {"parent", dir.string()},
                                           {vlt::Stdio::null, vlt::Stdio::null, vlt::Stdio::null});
  if (parent.error) return 10;
  if (!wait_for_file(dir / "pids")) return 11;
  return wait_for_file(dir / "go") ? 0 : 12;
}

int parent(const std::filesystem::path& dir) {
  std::wstring line = L"\"" + own_path().wstring() + L"\" sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(own_path().c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &child)) {
    return 20;
  }
  {
    std::ofstream out(dir / "pids.part");
    out << GetCurrentProcessId() << ' ' << child.dwProcessId << '\n';
  }
  // Whole or not at all: the reader never sees half a line.
  std::filesystem::rename(dir / "pids.part", dir / "pids");
  Sleep(60000);
  return 0;
}

}  // namespace

int main() {
  std::vector<std::wstring> args = arguments();
  std::wstring mode = args.empty() ? L"" : args[0];
  if (mode == L"streams") {
    std::fputs("to out", stdout);
    std::fputs("to err", stderr);
    return 3;
  }
  if (mode == L"args") {
    for (std::size_t i = 1; i < args.size(); ++i) std::printf("[%s]", vlt::from_wide(args[i]).c_str());
    return 0;
  }
  if (mode == L"sleep") {
    Sleep(60000);
    return 0;
  }
  if (mode == L"tree" && args.size() == 2) return tree(std::filesystem::path(args[1]));
  if (mode == L"parent" && args.size() == 2) return parent(std::filesystem::path(args[1]));
  return 2;
}
