// The one Win32 window with its WebView2 controller: DPI-aware size limits, the kept colour until
// the page paints, the page served under veltrano://localhost, the bridge, the navigation policy,
// downloads into the user's Downloads folder, and the close hook.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "bridge.h"
#include "com_handler.h"
#include "webview2.h"
#include "webview2_loader.h"

namespace vlt {

inline constexpr const wchar_t* kMainWindowClass = L"VeltranoMainWindow";

struct WindowSetup {
  WindowDescription description;
  std::shared_ptr<const Bridge> bridge;
  std::function<void()> on_close_request;
  std::filesystem::path user_data;  // the web view's storage
  std::wstring browser_arguments;
  std::string background;  // "#rrggbb" or empty
  // Told once the web view exists, on the window's thread (the printer and notices attach here).
  std::function<void(HWND, ICoreWebView2*)> on_view;
};

class MainWindow {
 public:
  MainWindow(const WebView2Loader& loader, const AssetStore& store, WindowSetup setup);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates and shows the window and starts the web view; false with `error` filled when it fails.
  bool open(std::wstring& error);
  HWND window() const { return window_; }
  ICoreWebView2* view() const { return view_.get(); }

  struct State;

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void fit_view();
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);

  const WebView2Loader& loader_;
  const AssetStore& store_;
  WindowSetup setup_;
  HWND window_ = nullptr;
  HBRUSH background_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  std::unique_ptr<State> state_;
};

}  // namespace vlt
