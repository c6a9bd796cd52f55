// Notices on Windows: a balloon from the program's notification-area icon (a toast on Windows 10
// and later), and the way back: a click on it names the site the notice was about.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <string_view>

#include "notification_commands.h"

namespace vlt {

// What the sink asks of the shell: Shell_NotifyIconW, or a test's recorder.
using NotifyIconCall = std::function<bool(DWORD action, NOTIFYICONDATAW& data)>;

// `text` for a balloon field of `capacity` UTF-16 units with its terminator: cut on a character
// boundary with "…" when it does not fit.
std::wstring balloon_text(std::string_view text, std::size_t capacity);

// The icon is added with the first notice and stays, showing the newest one, until the sink goes.
class NoticeSender : public NoticeSink {
 public:
  // The icon's id among the window's icons; the shell's events carry it as their WPARAM.
  static constexpr UINT kIconId = 1;

  // Construct on the thread that owns `window`. The window receives `message` (pick one from
  // WM_APP up) for the shell's events and for notices handed over from other threads; its window
  // procedure passes each `message` to handle_message(). `on_open` runs on the window's thread.
  NoticeSender(HWND window, UINT message, std::function<void(const std::string& site)> on_open,
                    NotifyIconCall shell = {});
  // On the window's thread, before the window goes: removes the icon and drops notices still queued.
  ~NoticeSender() override;
  NoticeSender(const NoticeSender&) = delete;
  NoticeSender& operator=(const NoticeSender&) = delete;

  // Any thread. On the window's thread the balloon shows at once; from another it is posted to
  // the window, and throws only when the window cannot take it.
  void show(const Notice& notice) override;

  void handle_message(WPARAM wparam, LPARAM lparam);

 private:
  void present(const Notice& notice);
  NOTIFYICONDATAW icon_data() const;

  HWND window_;
  UINT message_;
  std::function<void(const std::string&)> on_open_;
  NotifyIconCall shell_;
  HICON small_icon_;
  HICON large_icon_;
  bool added_ = false;
  bool shown_ = false;
  std::string site_;  // of the notice shown; read and written on the window's thread only
};

}  // namespace vlt
