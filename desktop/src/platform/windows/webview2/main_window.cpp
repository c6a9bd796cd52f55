#include "main_window.h"

#include <shellapi.h>

#include <cstdio>
#include <deque>
#include <stdexcept>

#include "bridge_link.h"
#include "context_menu.h"
#include "download_saver.h"
#include "environment_options.h"
#include "known_folders.h"
#include "local_origin.h"
#include "nonce.h"
#include "view_settings.h"
#include "webview_events.h"
#include "wide_text.h"
#include "window_background.h"

namespace vlt {

struct MainWindow::State {
  std::unique_ptr<BridgeLink> channel;
  std::shared_ptr<WindowQueue> queue;
  std::deque<ULONGLONG> reloads;  // when the page was reloaded after its renderer ended
};

namespace {

// A browser process of a run that is still closing holds the data folder with other options.
constexpr HRESULT kDataFolderBusy = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);  // 0x8007139F
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT kRetryDelayMs = 1000;
// A renderer that keeps ending is not helped by more reloads.
constexpr std::size_t kReloadsPerMinute = 3;

// The shell picks the program from the address itself, so whether an address may leave the window
// must be decided before this call.
void open_in_default_browser(const std::string& uri) {
  ShellExecuteW(nullptr, L"open", to_wide(uri).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Expects one leading character and then hex digits; stoul throws on anything else, so callers
// pass what parse_background_colour returned. "#1e90ff" gives v = 0x1e90ff, split into red 0x1e,
// green 0x90 and blue 0xff. RGB stores red in the lowest byte, so v cannot be used as a COLORREF
// directly.
COLORREF parse_colour(const std::string& hex) {
  unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
  return RGB((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

// 96 dpi is Windows' 100 percent: 1000 logical pixels at 144 dpi become 1500. MulDiv rounds to the
// nearest and multiplies in 64 bits.
int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), 96); }

SIZE frame_size(const WindowDescription& description, UINT dpi) {
  RECT frame{0, 0, scaled(description.width, dpi), scaled(description.height, dpi)};
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

template <class Handler, class... Args, class Fn>
Handler* handler(REFIID iid, Fn fn) {
  return ComHandler<Handler, Args...>::make(iid, std::move(fn));
}

// One of the view's events to `fn(args)`: the handler made, added, and this side's reference let go.
template <class EventArgs, class Target, class Handler, class Fn>
HRESULT listen(Target* target, HRESULT (STDMETHODCALLTYPE Target::*add)(Handler*, EventRegistrationToken*),
               REFIID iid, Fn fn) {
  auto* h = handler<Handler, ICoreWebView2*, EventArgs*>(iid, [fn = std::move(fn)](ICoreWebView2*, EventArgs* args) {
    return fn(args);
  });
  EventRegistrationToken token{};
  HRESULT hr = (target->*add)(h, &token);
  h->Release();
  return hr;
}

}  // namespace

std::wstring hresult_text(HRESULT result) {
  wchar_t text[16];
  std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(result));
  return text;
}

MainWindow::MainWindow(const WebView2Loader& loader, const AssetStore& store, WindowSetup setup)
    : loader_(loader), store_(store), setup_(std::move(setup)), state_(std::make_unique<State>()) {}

// After a normal close WM_DESTROY has already cleared the channel, controller and window, which
// leaves the brush. The other steps matter when the object goes while its window is still open.
MainWindow::~MainWindow() {
  state_->channel.reset();
  if (controller_) controller_->Close();
  if (window_) DestroyWindow(window_);
  if (background_) DeleteObject(background_);
}

bool MainWindow::open() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (auto colour = parse_background_colour(setup_.background)) background_ = CreateSolidBrush(parse_colour(*colour));
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedure;
  c.hInstance = instance;
  c.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(32512));
  c.hIconSm = c.hIcon;
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.hbrBackground = background_ ? background_ : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  c.lpszClassName = kMainWindowClass;
  RegisterClassExW(&c);

  // The size is logical. Made at the system's DPI, then sized again, before it shows, for the DPI
  // of the monitor it landed on; WM_DPICHANGED follows later moves.
  UINT system_dpi = GetDpiForSystem();
  SIZE size = frame_size(setup_.description, system_dpi);
  std::wstring title = to_wide(setup_.description.title);
  if (!CreateWindowExW(0, kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                       size.cx, size.cy, nullptr, nullptr, instance, this)) {
    failure_ = StartFailure{ProgramText::kNoWindow, hresult_text(HRESULT_FROM_WIN32(GetLastError()))};
    return false;
  }
  state_->queue = std::make_shared<WindowQueue>(window_);
  if (UINT dpi = GetDpiForWindow(window_); dpi && dpi != system_dpi) {
    size = frame_size(setup_.description, dpi);
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(window_, SW_SHOWDEFAULT);
  UpdateWindow(window_);

  std::error_code ignored;
  std::filesystem::create_directories(setup_.user_data, ignored);
  start_environment();
  return true;
}

void MainWindow::start_environment() {
  ComPtr<ICoreWebView2EnvironmentOptions> options(make_environment_options(setup_.browser_arguments, setup_.language));
  auto* done = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [this](HRESULT result, ICoreWebView2Environment* environment) { return on_environment(result, environment); });
  HRESULT hr = loader_.create_environment(setup_.user_data.wstring().c_str(), options.get(), done);
  done->Release();
  if (FAILED(hr)) environment_failed(hr);
}

void MainWindow::environment_failed(HRESULT result) {
  if (result == kDataFolderBusy && !retried_environment_ && window_) {
    retried_environment_ = true;  // once: the closing run usually lets go within a second
    SetTimer(window_, kRetryTimer, kRetryDelayMs, nullptr);
    return;
  }
  fail(result == kDataFolderBusy ? ProgramText::kDataFolderBusy : ProgramText::kWebViewFailed, hresult_text(result));
}

void MainWindow::fail(ProgramText text, std::wstring code) {
  if (!failure_) failure_ = StartFailure{text, std::move(code)};
  if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
}

HRESULT MainWindow::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (!window_) return S_OK;  // closed meanwhile
  if (FAILED(result) || !environment) {
    environment_failed(FAILED(result) ? result : E_POINTER);
    return S_OK;
  }
  environment->AddRef();
  environment_ = ComPtr<ICoreWebView2Environment>(environment);
  auto* done = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this](HRESULT r, ICoreWebView2Controller* controller) { return on_controller(r, controller); });
  HRESULT hr = environment->CreateCoreWebView2Controller(window_, done);
  done->Release();
  if (FAILED(hr)) fail(ProgramText::kWebViewFailed, hresult_text(hr));
  return S_OK;
}

HRESULT MainWindow::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (!window_) return S_OK;
  if (FAILED(result) || !controller) {
    fail(ProgramText::kWebViewFailed, hresult_text(FAILED(result) ? result : E_POINTER));
    return S_OK;
  }
  controller->AddRef();
  controller_ = ComPtr<ICoreWebView2Controller>(controller);
  HRESULT hr = controller->get_CoreWebView2(view_.put());
  if (FAILED(hr) || !view_) {
    fail(ProgramText::kWebViewFailed, hresult_text(FAILED(hr) ? hr : E_POINTER));
    return S_OK;
  }
  if (auto colour = parse_background_colour(setup_.background)) {
    if (auto second = controller_.as<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
      COLORREF c = parse_colour(*colour);
      second->put_DefaultBackgroundColor({255, GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  ComPtr<ICoreWebView2Settings> settings;
  view_->get_Settings(settings.put());
  apply_view_settings(settings.get(), bool(view_.as<ICoreWebView2_11>(IID_ICoreWebView2_11)));
  hr = watch_view();
  if (FAILED(hr)) {
    fail(ProgramText::kWebViewFailed, hresult_text(hr));
    return S_OK;
  }
  if (setup_.on_view) setup_.on_view(window_, view_.get(), state_->queue);
  fit_view();
  std::wstring entry = to_wide(std::string(kLocalEntry) + "index.html");
  hr = view_->Navigate(entry.c_str());
  if (FAILED(hr)) {
    fail(ProgramText::kNoFirstPage, hresult_text(hr));
    return S_OK;
  }
  move_focus();  // keys reach the page from the start, without a click
  return S_OK;
}

// The page's handlers, the bridge and the document script: all in place before the first page.
HRESULT MainWindow::watch_view() {
  ICoreWebView2* view = view_.get();
  std::wstring filter = to_wide(std::string(kLocalOrigin) + "/*");
  HRESULT hr = view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (SUCCEEDED(hr)) {
    hr = listen<ICoreWebView2WebResourceRequestedEventArgs>(
        view, &ICoreWebView2::add_WebResourceRequested, IID_ICoreWebView2WebResourceRequestedEventHandler,
        [this](auto* args) { return serve_web_resource(environment_.get(), args, store_); });
  }
  if (FAILED(hr)) return hr;

  std::optional<std::string> bridge_token = fresh_bridge_token();
  if (!bridge_token) return NTE_FAIL;  // no random source: no bridge rather than a guessable one
  std::shared_ptr<WindowQueue> queue = state_->queue;
  state_->channel = std::make_unique<BridgeLink>(
      setup_.bridge, *bridge_token,
      [view](const std::string& json) { view->PostWebMessageAsJson(to_wide(json).c_str()); },
      [queue](std::function<void()> work) { queue->post(std::move(work)); });
  listen<ICoreWebView2WebMessageReceivedEventArgs>(
      view, &ICoreWebView2::add_WebMessageReceived, IID_ICoreWebView2WebMessageReceivedEventHandler,
      [this](auto* args) { return state_->channel ? take_web_message(args, *state_->channel) : S_OK; });

  UriOpener opener = open_in_default_browser;
  listen<ICoreWebView2NavigationStartingEventArgs>(
      view, &ICoreWebView2::add_NavigationStarting, IID_ICoreWebView2NavigationStartingEventHandler,
      [opener](auto* args) { return check_navigation(args, opener); });
  listen<ICoreWebView2NavigationStartingEventArgs>(
      view, &ICoreWebView2::add_FrameNavigationStarting, IID_ICoreWebView2NavigationStartingEventHandler,
      [](auto* args) { return check_frame_navigation(args); });
  listen<ICoreWebView2NewWindowRequestedEventArgs>(
      view, &ICoreWebView2::add_NewWindowRequested, IID_ICoreWebView2NewWindowRequestedEventHandler,
      [opener](auto* args) { return check_new_window(args, opener); });
  listen<ICoreWebView2NavigationCompletedEventArgs>(
      view, &ICoreWebView2::add_NavigationCompleted, IID_ICoreWebView2NavigationCompletedEventHandler,
      [this](auto* args) { return on_navigation_completed(args); });
  listen<ICoreWebView2ProcessFailedEventArgs>(
      view, &ICoreWebView2::add_ProcessFailed, IID_ICoreWebView2ProcessFailedEventHandler,
      [this](auto* args) { return on_process_failed(args); });
  if (auto eleventh = view_.as<ICoreWebView2_11>(IID_ICoreWebView2_11)) {
    listen<ICoreWebView2ContextMenuRequestedEventArgs>(
        eleventh.get(), &ICoreWebView2_11::add_ContextMenuRequested, IID_ICoreWebView2ContextMenuRequestedEventHandler,
        [](auto* args) { return trim_context_menu(args); });
  }
  if (auto fourth = view_.as<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    listen<ICoreWebView2DownloadStartingEventArgs>(
        fourth.get(), &ICoreWebView2_4::add_DownloadStarting, IID_ICoreWebView2DownloadStartingEventHandler,
        [](auto* args) { return place_download(args, downloads_folder()); });
  }

  std::wstring script;
  try {
    script = to_wide(bridge_page_script(*bridge_token));
  } catch (const std::logic_error&) {  // nothing may be thrown through the runtime's callback
    return E_UNEXPECTED;
  }
  return view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);
}

HRESULT MainWindow::on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  if (first_page_shown_) return S_OK;
  BOOL success = FALSE;
  args->get_IsSuccess(&success);
  if (success) {
    first_page_shown_ = true;
    return S_OK;
  }
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  args->get_WebErrorStatus(&status);
  // Replaced by a newer navigation (the page moving to its release folder): that one decides.
  if (status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) return S_OK;
  fail(ProgramText::kNoFirstPage, L"web error " + std::to_wstring(static_cast<int>(status)));
  return S_OK;
}

HRESULT MainWindow::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind;
  if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      // The controller is gone with it; a new start is the way back.
      fail(ProgramText::kWebViewStopped, L"browser process exited");
      return S_OK;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE: {
      // Otherwise the window stays blank. The page comes back from its stored figures.
      ULONGLONG now = GetTickCount64();
      auto& reloads = state_->reloads;
      while (!reloads.empty() && now - reloads.front() > 60'000) reloads.pop_front();
      if (reloads.size() >= kReloadsPerMinute) {
        fail(ProgramText::kWebViewStopped, L"page process ended " + std::to_wstring(reloads.size() + 1) + L" times");
        return S_OK;
      }
      reloads.push_back(now);
      std::fprintf(stderr, "veltrano: the page's process ended; reloading the page\n");
      if (view_) view_->Reload();
      return S_OK;
    }
    default:
      return S_OK;  // the runtime starts GPU and helper processes again by itself
  }
}

void MainWindow::fit_view() {
  if (!controller_) return;
  RECT bounds;
  GetClientRect(window_, &bounds);
  controller_->put_Bounds(bounds);
}

void MainWindow::move_focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // The handle is known here, before CreateWindowExW returns: handle() answers with it from now on.
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* owner = static_cast<MainWindow*>(create->lpCreateParams);
    owner->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || message == WM_NCDESTROY) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle(message, wparam, lparam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kRunPostedMessage:
      run_posted(lparam);
      return 0;
    case WM_TIMER:
      if (wparam != kRetryTimer) break;
      KillTimer(window_, kRetryTimer);
      start_environment();
      return 0;
    case WM_GETMINMAXINFO: {
      SIZE least = frame_size({.width = setup_.description.min_width, .height = setup_.description.min_height},
                              GetDpiForWindow(window_));
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      auto* suggested = reinterpret_cast<RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      fit_view();
      return 0;
    // The window gets the focus when it is activated (a click on its frame, Alt+Tab, a restore);
    // the page must have it, or keys and screen readers stop at the frame.
    case WM_SETFOCUS:
      move_focus();
      return 0;
    case WM_CLOSE:
      if (setup_.on_close_request) setup_.on_close_request();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      KillTimer(window_, kRetryTimer);
      if (state_->queue) state_->queue->close();  // work still queued now fails its waiters at once
      state_->channel.reset();                    // answers still on their way touch nothing
      if (controller_) controller_->Close();
      controller_.reset();
      view_.reset();
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace vlt
