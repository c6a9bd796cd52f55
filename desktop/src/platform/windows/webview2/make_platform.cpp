// Windows: a Win32 window with WebView2, Credential Manager, notification-area balloons.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "keyring_store.h"
#include "known_folders.h"
#include "main_window.h"
#include "notice_sender.h"
#include "pdf_printer.h"
#include "platform.h"
#include "program_language.h"
#include "program_texts.h"
#include "render_mode.h"
#include "switch_setting.h"
#include "system_languages.h"
#include "webview2_loader.h"
#include "wide_text.h"

namespace vlt {
namespace {

constexpr UINT kNoticeMessage = WM_APP + 2;
constexpr const char* kWebViewLibrary = "WebView2";

// A GUI program that writes to the terminal it was started from, if any: so the fatal message and
// a child's output reach a terminal, while a double click opens no console window.
void attach_to_parent_console() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  FILE* ignored = nullptr;
  freopen_s(&ignored, "CONOUT$", "w", stdout);
  freopen_s(&ignored, "CONOUT$", "w", stderr);
}

void fail_loudly(const std::wstring& sentence) {
  std::fprintf(stderr, "error while running %s application: %s\n", kWebViewLibrary, from_wide(sentence).c_str());
  std::fflush(stderr);
  MessageBoxW(nullptr, sentence.c_str(), L"Veltrano", MB_OK | MB_ICONERROR);
}

// The notification icon's window: message-only, on the main thread, made before the main window so
// notices have somewhere to go from the start.
NoticeSender* g_notices = nullptr;

LRESULT CALLBACK notices_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kNoticeMessage && g_notices) {
    g_notices->handle_message(wparam, lparam);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND make_notices_window() {
  WNDCLASSW c{};
  c.lpfnWndProc = notices_procedure;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = L"VeltranoNotices";
  RegisterClassW(&c);
  return CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
}

class WindowsShell final : public Shell {
 public:
  WindowsShell() : printer_(std::make_shared<PdfPrinter>()) {}
  void set_bridge(std::shared_ptr<const Bridge> bridge) override { bridge_ = std::move(bridge); }
  void on_close_request(std::function<void()> hook) override { close_hook_ = std::move(hook); }
  std::shared_ptr<PagePrinter> page_printer() const override { return printer_; }
  std::filesystem::path data_dir() const override { return local_app_data_folder() / "Veltrano"; }
  void set_window_background(std::string colour) override { background_ = std::move(colour); }
  void set_language(std::string language) override { language_ = std::move(language); }
  // A click on a notice: the window forward, on the site it was about.
  void open_site(const std::string& site) {
    if (!view_ || !main_window_) return;
    SetForegroundWindow(main_window_);
    std::string script = "document.dispatchEvent(new CustomEvent('vlt-notification-open', { detail: { site: " +
                         Json(site).dump(-1, ' ', true, Json::error_handler_t::replace) + " } }));";
    view_->ExecuteScript(to_wide(script).c_str(), nullptr);
  }

  int run(const WindowDescription& description, const AssetStore& store) override {
    // One window per user session: a second launch brings the first one forward.
    HANDLE running = CreateMutexW(nullptr, FALSE, L"Local\\com.orvendal.veltrano");
    if (running && GetLastError() == ERROR_ALREADY_EXISTS) {
      if (HWND first = FindWindowW(kMainWindowClass, nullptr)) {
        ShowWindow(first, IsIconic(first) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(first);
      }
      CloseHandle(running);
      return 0;
    }
    WebView2Loader loader;
    if (!loader.loaded()) {
      fail_loudly(said_with_code(ProgramText::kNoLoader, hresult_text(loader.load_result())));
      return 1;
    }
    std::wstring version;
    if (HRESULT hr = loader.runtime_version(version); FAILED(hr)) {
      fail_loudly(said_with_code(ProgramText::kNoRuntime, hresult_text(hr)));
      return 1;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WindowSetup setup;
    setup.description = description;
    setup.bridge = bridge_ ? bridge_ : std::make_shared<const Bridge>();
    setup.on_close_request = close_hook_;
    setup.user_data = data_dir() / "WebView2";
    setup.background = background_;
    if (!choose_windows_render_mode()) setup.browser_arguments = L"--disable-gpu";
    // The program's language leads: the web view gives the page one.
    std::vector<std::string> languages = decide_program_languages(language_, system_languages()).web_view;
    if (!languages.empty()) setup.language = to_wide(languages.front());
    setup.on_view = [this](HWND window, ICoreWebView2* view, std::shared_ptr<WindowQueue> queue) {
      main_window_ = window;
      view_ = view;
      printer_->attach(std::move(queue), view, downloads_folder());
    };
    MainWindow window(loader, store, std::move(setup));
    if (window.open()) {
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    printer_->detach();
    view_ = nullptr;
    main_window_ = nullptr;
    if (const auto& failure = window.failure()) {
      fail_loudly(said_with_code(failure->text, failure->code));
      return 1;
    }
    return 0;
  }

 private:
  // The sentence in the user's language, and the code a helper or a search can look up.
  std::wstring said_with_code(ProgramText text, const std::wstring& code) const {
    return to_wide(program_text(text, language_)) + L" (" + code + L")";
  }

  static bool choose_windows_render_mode() {
    const char* value = std::getenv(kGpuSettingName);
    return !value || parse_switch(value) != Switch::off;
  }

  std::shared_ptr<const Bridge> bridge_;
  std::function<void()> close_hook_;
  std::shared_ptr<PdfPrinter> printer_;
  std::string background_;
  std::string language_ = "en";
  HWND main_window_ = nullptr;     // window's thread only
  ICoreWebView2* view_ = nullptr;  // window's thread only
};

}  // namespace

Platform make_platform(const AppIdentity&) {
  attach_to_parent_console();
  auto shell = std::make_unique<WindowsShell>();
  WindowsShell* opener = shell.get();
  auto notices = std::make_shared<NoticeSender>(make_notices_window(), kNoticeMessage,
                                                     [opener](const std::string& site) { opener->open_site(site); });
  g_notices = notices.get();
  Platform platform;
  platform.shell = std::move(shell);
  platform.secrets = std::make_shared<KeyringStore>();
  platform.notices = notices;
  return platform;
}

}  // namespace vlt
