// Stands in for veltrano.exe while an installer runs over it. It holds what the program holds
// while it runs: a window of the main window's class, the single-instance mutex, and its own
// file. WM_CLOSE ends it, as it ends the program, unless started with --ignore-close. It says on
// standard output when it is ready and what became of each WM_CLOSE, for the test to wait on.
#include <windows.h>

#include <cstdio>
#include <cstring>

#ifndef VLT_STAND_IN_BUILD
#define VLT_STAND_IN_BUILD 1
#endif

namespace {

bool ignore_close = false;

void say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      if (ignore_close) {
        say("WM_CLOSE ignored");
        return 0;
      }
      say("closed by WM_CLOSE");
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ignore_close = argc > 1 && std::strcmp(argv[1], "--ignore-close") == 0;
  HANDLE running = CreateMutexW(nullptr, FALSE, L"Local\\com.orvendal.veltrano");
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Shared for reading only, as a running program's image is: no one may write or delete it.
  HANDLE held = length > 0 && length < MAX_PATH
                    ? CreateFileW(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                    : INVALID_HANDLE_VALUE;
  if (!running || held == INVALID_HANDLE_VALUE) {
    say("stand-in: cannot hold the mutex or its own file");
    return 3;
  }
  WNDCLASSW type{};
  type.lpfnWndProc = window_procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"VeltranoMainWindow";
  if (!RegisterClassW(&type) ||
      !CreateWindowW(type.lpszClassName, L"Veltrano", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                     nullptr, nullptr, type.hInstance, nullptr)) {
    say("stand-in: no window");
    return 3;
  }
  std::printf("ready: stand-in build %d\n", VLT_STAND_IN_BUILD);
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CloseHandle(held);
  CloseHandle(running);
  return 0;
}
