#include "window_queue.h"

#include <memory>
#include <vector>

namespace vlt {

void post_to_window(HWND window, std::function<void()> work) {
  auto* held = new std::function<void()>(std::move(work));
  // Once queued, the work belongs to the receiver; otherwise it is freed here. The null test
  // matters because PostMessageW with a null window posts to the calling thread's own queue.
  if (!window || !PostMessageW(window, kRunPostedMessage, 0, reinterpret_cast<LPARAM>(held))) delete held;
}

void run_posted(LPARAM work) {
  auto* held = reinterpret_cast<std::function<void()>*>(work);
  if (*held) (*held)();
  delete held;
}

namespace {

LRESULT CALLBACK queue_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunPostedMessage) {
    run_posted(lparam);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

HWND make_queue_window() {
  // The static registers the class once, even when several threads call; registering the same name
  // again would fail.
  static const ATOM kind = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = queue_procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"VeltranoQueue";
    return RegisterClassW(&c);
  }();
  if (!kind) return nullptr;
  return CreateWindowExW(0, L"VeltranoQueue", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void WindowQueue::post(std::function<void()> work) {
  std::lock_guard<std::mutex> hold(mutex_);
  post_to_window(window_, std::move(work));  // frees it when the window is closed
}

void WindowQueue::close() {
  std::vector<std::unique_ptr<std::function<void()>>> dropped;  // freed after the lock is let go
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!window_) return;
    MSG message;
    while (PeekMessageW(&message, window_, kRunPostedMessage, kRunPostedMessage, PM_REMOVE)) {
      dropped.emplace_back(reinterpret_cast<std::function<void()>*>(message.lParam));
    }
    window_ = nullptr;
  }
}

}  // namespace vlt
