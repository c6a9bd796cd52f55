#include "stand_in.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

namespace stand_in {
namespace {

const auto g_start = std::chrono::steady_clock::now();
std::mutex g_record_mutex;
HANDLE g_record = INVALID_HANDLE_VALUE;
bool g_record_opened = false;

HANDLE record_file() {
  if (!g_record_opened) {
    g_record_opened = true;
    wchar_t path[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"VLT_STAND_IN_LOG", path, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) {
      g_record = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
  }
  return g_record;
}

// The stand-in's own message-only window, on the thread that first asked for later work.
HWND g_timers = nullptr;
std::map<UINT_PTR, std::function<void()>> g_pending;
UINT_PTR g_next_timer = 1;

LRESULT CALLBACK timers_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    KillTimer(window, wparam);
    auto found = g_pending.find(wparam);
    if (found == g_pending.end()) return 0;
    std::function<void()> work = std::move(found->second);
    g_pending.erase(found);
    work();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HMODULE this_module() {
  HMODULE module = nullptr;
  // Pinned: the window procedure and the pending work stay valid after the program's FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&timers_procedure), &module);
  return module;
}

}  // namespace

void record(std::string_view line) {
  std::lock_guard<std::mutex> hold(g_record_mutex);
  HANDLE file = record_file();
  if (file == INVALID_HANDLE_VALUE) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%6lld ", static_cast<long long>(ms));
  std::string text = stamp;
  for (char c : line) text += (c == '\r' || c == '\n') ? ' ' : c;
  text += '\n';
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string utf8(const wchar_t* text) {
  if (!text || !*text) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

void later(unsigned ms, std::function<void()> work) {
  if (!g_timers) {
    HINSTANCE module = this_module();
    WNDCLASSW c{};
    c.lpfnWndProc = timers_procedure;
    c.hInstance = module;
    c.lpszClassName = L"VeltranoStandInRuntime";
    RegisterClassW(&c);
    g_timers = CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
  }
  UINT_PTR id = g_next_timer++;
  g_pending[id] = std::move(work);
  SetTimer(g_timers, id, ms, nullptr);
}

HRESULT give(std::wstring_view text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!*out) return E_OUTOFMEMORY;
  text.copy(*out, text.size());
  (*out)[text.size()] = L'\0';
  return S_OK;
}

HRESULT Events::remove(const char* method, const char* event, EventRegistrationToken token) {
  record(std::string("call ") + method);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->event == event && it->token == token.value) {
      entries_.erase(it);
      return S_OK;
    }
  }
  return S_OK;
}

}  // namespace stand_in
