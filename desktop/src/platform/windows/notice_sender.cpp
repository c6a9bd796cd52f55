#include "notice_sender.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app_identity.h"
#include "process.h"
#include "wide_text.h"

namespace vlt {
namespace {

// A handed-over notice's WPARAM; the shell's own events carry kIconId there (NOTIFYICON_VERSION).
constexpr WPARAM kHandedNotice = 0x564C544E;

// The program's icon group, else the system's application icon: both are number 32512
// (IDI_APPLICATION, spelled out because that macro is the narrow form without UNICODE).
constexpr WORD kApplicationIcon = 32512;

HICON program_icon(int width_metric, int height_metric) {
  HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kApplicationIcon), IMAGE_ICON,
                           GetSystemMetrics(width_metric), GetSystemMetrics(height_metric), LR_SHARED);
  return icon ? static_cast<HICON>(icon) : LoadIconW(nullptr, MAKEINTRESOURCEW(kApplicationIcon));
}

void copy_into(wchar_t* field, std::size_t capacity, const std::wstring& text) {
  std::size_t n = text.size() < capacity ? text.size() : capacity - 1;
  text.copy(field, n);
  field[n] = L'\0';
}

bool is_low_surrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::wstring balloon_text(std::string_view text, std::size_t capacity) {
  std::wstring wide = to_wide(text);
  if (capacity == 0) return {};
  if (wide.size() < capacity) return wide;
  std::size_t cut = capacity >= 2 ? capacity - 2 : 0;  // room for "…" and the terminator
  if (cut > 0 && is_low_surrogate(wide[cut])) --cut;   // never half a character
  return wide.substr(0, cut) + L"\u2026";
}

NoticeSender::NoticeSender(HWND window, UINT message,
                                     std::function<void(const std::string&)> on_open, NotifyIconCall shell)
    : window_(window),
      message_(message),
      on_open_(std::move(on_open)),
      shell_(shell ? std::move(shell)
                   : [](DWORD action, NOTIFYICONDATAW& data) { return Shell_NotifyIconW(action, &data) != FALSE; }),
      small_icon_(program_icon(SM_CXSMICON, SM_CYSMICON)),
      large_icon_(program_icon(SM_CXICON, SM_CYICON)) {}

NoticeSender::~NoticeSender() {
  MSG queued;
  while (PeekMessageW(&queued, window_, message_, message_, PM_REMOVE)) {
    if (queued.wParam == kHandedNotice) delete reinterpret_cast<Notice*>(queued.lParam);
  }
  if (added_) {
    NOTIFYICONDATAW data = icon_data();
    shell_(NIM_DELETE, data);
  }
}

NOTIFYICONDATAW NoticeSender::icon_data() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kIconId;
  return data;
}

void NoticeSender::show(const Notice& notice) {
  if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId()) {
    present(notice);
    return;
  }
  // The shell icon belongs to the window's thread: the notice travels there on the heap.
  auto handed = std::make_unique<Notice>(notice);
  if (!PostMessageW(window_, message_, kHandedNotice, reinterpret_cast<LPARAM>(handed.get()))) {
    throw std::runtime_error(reason_text(static_cast<int>(GetLastError())));
  }
  handed.release();
}

void NoticeSender::present(const Notice& notice) {
  NOTIFYICONDATAW data = icon_data();
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data.uCallbackMessage = message_;
  data.hIcon = small_icon_;
  copy_into(data.szTip, ARRAYSIZE(data.szTip), to_wide(kIdentity.product_name));
  copy_into(data.szInfoTitle, ARRAYSIZE(data.szInfoTitle), balloon_text(notice.title, ARRAYSIZE(data.szInfoTitle)));
  // An empty text would take the balloon away instead of showing it.
  std::wstring body = balloon_text(notice.body, ARRAYSIZE(data.szInfo));
  copy_into(data.szInfo, ARRAYSIZE(data.szInfo), body.empty() ? L" " : body);
  data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
  data.hBalloonIcon = large_icon_;
  // A restarted Explorer has forgotten the icon: modifying fails, adding brings it back.
  bool shown = added_ && shell_(NIM_MODIFY, data);
  if (!shown && shell_(NIM_ADD, data)) {
    shown = true;
    NOTIFYICONDATAW version = icon_data();
    version.uVersion = NOTIFYICON_VERSION;
    shell_(NIM_SETVERSION, version);
  }
  if (!shown) throw std::runtime_error("the notification area did not take the icon");
  added_ = true;
  shown_ = true;
  site_ = notice.site;
}

void NoticeSender::handle_message(WPARAM wparam, LPARAM lparam) {
  if (wparam == kHandedNotice) {
    std::unique_ptr<Notice> notice(reinterpret_cast<Notice*>(lparam));
    try {
      present(*notice);
    } catch (const std::exception& e) {
      // Nobody waits for a handed-over notice: the reason goes where the program's messages go.
      std::fprintf(stderr, "%s: a notice could not be shown: %s\n", std::string(kIdentity.product_name).c_str(),
                   e.what());
    }
    return;
  }
  if (wparam == kIconId && LOWORD(lparam) == NIN_BALLOONUSERCLICK && shown_ && on_open_) on_open_(site_);
}

}  // namespace vlt
