// Work handed to a window's thread: a heap-held function posted as a window message and run by
// that window's procedure, never on the caller's thread. Posting after the window is gone frees
// the work without running it.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>

namespace vlt {

inline constexpr UINT kRunPostedMessage = WM_APP + 1;

void post_to_window(HWND window, std::function<void()> work);

// In the window procedure, for kRunPostedMessage: runs and frees the work.
void run_posted(LPARAM work);

// A message-only window of the calling thread, for threads that have no window of their own yet
// (and for tests): its procedure runs posted work.
HWND make_queue_window();

// One window's queue for workers. Once closed, work still waiting in the window's message queue
// and work posted later is freed unrun: whoever waits on it (a promise it holds) hears at once
// instead of waiting out its time limit, as it would for a message the system drops with the window.
class WindowQueue {
 public:
  explicit WindowQueue(HWND window) : window_(window) {}
  void post(std::function<void()> work);  // any thread
  void close();                           // the window's thread, while the window still exists

 private:
  std::mutex mutex_;
  HWND window_;
};

}  // namespace vlt
