#include "main_window.h"

#include <shellapi.h>

#include <random>

#include "bridge_channel.h"
#include "download_name.h"
#include "environment_options.h"
#include "known_folders.h"
#include "local_origin.h"
#include "webview_events.h"
#include "wide_text.h"
#include "window_background.h"
#include "window_queue.h"

namespace vlt {

struct MainWindow::State {
  std::unique_ptr<BridgeChannel> channel;
};

namespace {

void open_in_default_browser(const std::string& uri) {
  ShellExecuteW(nullptr, L"open", to_wide(uri).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

COLORREF parse_colour(const std::string& hex) {
  unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
  return RGB((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

std::string fresh_token() {
  std::random_device random;
  return std::to_string(random()) + std::to_string(random()) + std::to_string(random());
}

int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), 96); }

}  // namespace

MainWindow::MainWindow(const WebView2Loader& loader, const AssetStore& store, WindowSetup setup)
    : loader_(loader), store_(store), setup_(std::move(setup)), state_(std::make_unique<State>()) {}

MainWindow::~MainWindow() {
  state_->channel.reset();
  if (controller_) controller_->Close();
  if (window_) DestroyWindow(window_);
  if (background_) DeleteObject(background_);
}

bool MainWindow::open(std::wstring& error) {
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

  // The size is logical: scaled for the monitor the system puts the window on, then again on a move.
  UINT dpi = GetDpiForSystem();
  RECT frame{0, 0, scaled(setup_.description.width, dpi), scaled(setup_.description.height, dpi)};
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  std::wstring title = to_wide(setup_.description.title);
  window_ = CreateWindowExW(0, kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                            nullptr, instance, this);
  if (!window_) {
    error = L"the window could not be created";
    return false;
  }
  ShowWindow(window_, SW_SHOWDEFAULT);
  UpdateWindow(window_);

  std::error_code ignored;
  std::filesystem::create_directories(setup_.user_data, ignored);
  ComPtr<ICoreWebView2EnvironmentOptions> options(make_environment_options(setup_.browser_arguments));
  auto* handler = ComHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                             ICoreWebView2Environment*>::make(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [this](HRESULT result, ICoreWebView2Environment* environment) { return on_environment(result, environment); });
  HRESULT hr = loader_.create_environment(setup_.user_data.wstring().c_str(), options.get(), handler);
  handler->Release();
  if (FAILED(hr)) {
    error = L"the web view could not start (" + std::to_wstring(hr) + L")";
    return false;
  }
  return true;
}

HRESULT MainWindow::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || !environment) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return S_OK;
  }
  environment->AddRef();
  environment_ = ComPtr<ICoreWebView2Environment>(environment);
  auto* handler = ComHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                             ICoreWebView2Controller*>::make(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this](HRESULT r, ICoreWebView2Controller* controller) { return on_controller(r, controller); });
  HRESULT hr = environment->CreateCoreWebView2Controller(window_, handler);
  handler->Release();
  return hr;
}

HRESULT MainWindow::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || !controller) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return S_OK;
  }
  controller->AddRef();
  controller_ = ComPtr<ICoreWebView2Controller>(controller);
  controller->get_CoreWebView2(view_.put());
  if (!view_) return E_FAIL;

  if (auto colour = parse_background_colour(setup_.background)) {
    if (auto second = controller_.as<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
      COLORREF c = parse_colour(*colour);
      second->put_DefaultBackgroundColor({255, GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  ComPtr<ICoreWebView2Settings> settings;
  view_->get_Settings(settings.put());
  if (settings) {
    settings->put_IsZoomControlEnabled(FALSE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
  }

  EventRegistrationToken token{};
  std::wstring filter = to_wide(std::string(kLocalOrigin) + "/*");
  view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  auto* resources = ComHandler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                               ICoreWebView2WebResourceRequestedEventArgs*>::make(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return serve_web_resource(environment_.get(), args, store_);
      });
  view_->add_WebResourceRequested(resources, &token);
  resources->Release();

  std::string bridge_token = fresh_token();
  HWND window = window_;
  ICoreWebView2* view = view_.get();
  state_->channel = std::make_unique<BridgeChannel>(
      setup_.bridge, bridge_token,
      [view](const std::string& json) { view->PostWebMessageAsJson(to_wide(json).c_str()); },
      [window](std::function<void()> work) { post_to_window(window, std::move(work)); });
  auto* messages = ComHandler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                              ICoreWebView2WebMessageReceivedEventArgs*>::make(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        return state_->channel ? take_web_message(args, *state_->channel) : S_OK;
      });
  view_->add_WebMessageReceived(messages, &token);
  messages->Release();

  UriOpener opener = open_in_default_browser;
  auto* navigation = ComHandler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                ICoreWebView2NavigationStartingEventArgs*>::make(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [opener](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return check_navigation(args, opener); });
  view_->add_NavigationStarting(navigation, &token);
  navigation->Release();
  auto* frames = ComHandler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                            ICoreWebView2NavigationStartingEventArgs*>::make(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return check_frame_navigation(args); });
  view_->add_FrameNavigationStarting(frames, &token);
  frames->Release();
  auto* windows = ComHandler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                             ICoreWebView2NewWindowRequestedEventArgs*>::make(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [opener](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { return check_new_window(args, opener); });
  view_->add_NewWindowRequested(windows, &token);
  windows->Release();

  // Downloads land in the user's Downloads folder under the page's name, never over another file.
  if (auto fourth = view_.as<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    auto* downloads = ComHandler<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                                 ICoreWebView2DownloadStartingEventArgs*>::make(
        IID_ICoreWebView2DownloadStartingEventHandler,
        [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
          ComPtr<ICoreWebView2DownloadOperation> operation;
          CoString suggested;
          if (FAILED(args->get_DownloadOperation(operation.put())) || FAILED(args->get_ResultFilePath(suggested.put()))) {
            return S_OK;
          }
          std::string name = sanitize_download_name(std::filesystem::path(suggested.get()).filename().string());
          auto target = free_destination(downloads_folder(), name, [](const std::filesystem::path& p) {
            std::error_code ignored;
            return std::filesystem::exists(p, ignored);
          });
          if (!target) return args->put_Cancel(TRUE);
          args->put_ResultFilePath(target->wstring().c_str());
          args->put_Handled(TRUE);  // no download dialog of the web view's own
          return S_OK;
        });
    fourth->add_DownloadStarting(downloads, &token);
    downloads->Release();
  }

  std::wstring script = to_wide(webview2_page_script(bridge_token));
  view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);
  if (setup_.on_view) setup_.on_view(window_, view_.get());
  fit_view();
  std::wstring entry = to_wide(std::string(kLocalEntry) + "index.html");
  return view_->Navigate(entry.c_str());
}

void MainWindow::fit_view() {
  if (!controller_) return;
  RECT bounds;
  GetClientRect(window_, &bounds);
  controller_->put_Bounds(bounds);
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
    case WM_GETMINMAXINFO: {
      UINT dpi = GetDpiForWindow(window_);
      RECT frame{0, 0, scaled(setup_.description.min_width, dpi), scaled(setup_.description.min_height, dpi)};
      AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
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
    case WM_CLOSE:
      if (setup_.on_close_request) setup_.on_close_request();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      state_->channel.reset();  // answers still on their way touch nothing
      if (controller_) controller_->Close();
      controller_.reset();
      view_.reset();
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

}  // namespace vlt
