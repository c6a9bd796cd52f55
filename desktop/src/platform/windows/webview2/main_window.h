// The one Win32 window with its WebView2 controller: DPI-aware size limits, the kept colour until
// the page paints, the page served under veltrano://localhost, the bridge, the navigation policy,
// downloads into the user's Downloads folder, keyboard focus in the page, and the close hook. A
// start that fails at any step ends the window with the reason kept for the program to say.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "bridge.h"
#include "com_handler.h"
#include "program_texts.h"
#include "webview2.h"
#include "webview2_loader.h"
#include "window_queue.h"

namespace vlt {

inline constexpr const wchar_t* kMainWindowClass = L"VeltranoMainWindow";

struct WindowSetup {
  WindowDescription description;
  std::shared_ptr<const Bridge> bridge;
  std::function<void()> on_close_request;
  std::filesystem::path user_data;  // the web view's storage
  std::wstring browser_arguments;
  std::wstring language;   // the web view's language, e.g. L"de-DE"; empty: the runtime's own
  std::string background;  // "#rrggbb" or empty
  // Told once the web view exists, on the window's thread (the printer and notices attach here).
  std::function<void(HWND, ICoreWebView2*, std::shared_ptr<WindowQueue>)> on_view;
};

// Why the window ended before or while showing the page: the text to show and the error's code.
struct StartFailure {
  ProgramText text;
  std::wstring code;  // "0x80004005", or a word for what has no HRESULT
};

class MainWindow {
 public:
  MainWindow(const WebView2Loader& loader, const AssetStore& store, WindowSetup setup);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates and shows the window and starts the web view; false when the window cannot be made.
  // Later failures close the window and are kept in failure().
  bool open();
  const std::optional<StartFailure>& failure() const { return failure_; }
  HWND window() const { return window_; }
  ICoreWebView2* view() const { return view_.get(); }

  struct State;

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void fit_view();
  void move_focus();
  void start_environment();
  void environment_failed(HRESULT result);
  void fail(ProgramText text, std::wstring code);
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  HRESULT watch_view();
  HRESULT on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);

  const WebView2Loader& loader_;
  const AssetStore& store_;
  WindowSetup setup_;
  HWND window_ = nullptr;
  HBRUSH background_ = nullptr;
  bool retried_environment_ = false;
  bool first_page_shown_ = false;
  std::optional<StartFailure> failure_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  std::unique_ptr<State> state_;
};

// "0x8007139F": how the program writes an HRESULT for people and logs.
std::wstring hresult_text(HRESULT result);

}  // namespace vlt
