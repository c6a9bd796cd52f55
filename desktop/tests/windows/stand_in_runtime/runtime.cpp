// The stand-in runtime: WebView2Loader.dll's exports and the objects behind them. It records every
// call the program makes and plays the scenario VLT_STAND_IN_SCENARIO names (see scenario_name
// below); what must have happened is the test's to decide, so asking for more than is here is
// recorded, never refused with a crash.

#include <map>
#include <optional>
#include <regex>
#include <set>

#include "stand_in.h"
#include "stubs.h"

namespace stand_in {
namespace {

constexpr HRESULT kBusy = static_cast<HRESULT>(0x8007139F);  // HRESULT_FROM_WIN32(ERROR_INVALID_STATE)
constexpr const wchar_t* kStandInVersion = L"131.0.2903.40";
constexpr const char* kEntry = "veltrano://localhost/index.html";
constexpr const char* kLocalBase = "veltrano://localhost/";

// normal, environment-call-fails, environment-fails, environment-busy-once, environment-busy-twice,
// controller-fails, navigation-fails, print-fails, no-runtime.
std::string scenario_name() {
  static const std::string name = [] {
    wchar_t value[64];
    DWORD n = GetEnvironmentVariableW(L"VLT_STAND_IN_SCENARIO", value, 64);
    return n > 0 && n < 64 ? utf8(value) : std::string("normal");
  }();
  return name;
}
bool scenario(const char* name) { return scenario_name() == name; }

std::wstring env(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return n > 0 && n < MAX_PATH * 2 ? std::wstring(value, n) : std::wstring();
}

std::string taken_string(LPWSTR text) {
  std::string out = utf8(text);
  CoTaskMemFree(text);
  return out;
}

bool write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// A one-page PDF with a correct cross-reference table.
std::string small_pdf() {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length 44 >>\nstream\nBT /F1 18 Tf 72 770 Td (Stand-in) Tj ET\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

bool wildcard(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (size_t i = 0; i <= text.size(); ++i) {
      if (wildcard(pattern.substr(1), text.substr(i))) return true;
    }
    return false;
  }
  return !text.empty() && pattern[0] == text[0] && wildcard(pattern.substr(1), text.substr(1));
}

// ---- event arguments and the objects they hand out ---------------------------------------------

class Deferral final : public Object<ICoreWebView2DeferralStubs> {
 public:
  Deferral() : Object("ICoreWebView2Deferral") {}
  HRESULT STDMETHODCALLTYPE Complete() override { record("call ICoreWebView2Deferral.Complete"); return S_OK; }
};

class Response final : public Object<ICoreWebView2WebResourceResponseStubs> {
 public:
  Response(int status, std::wstring reason, std::wstring headers, std::string body)
      : Object("ICoreWebView2WebResourceResponse"), status(status), reason(std::move(reason)),
        headers(std::move(headers)), body(std::move(body)) {}
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override { record("call ICoreWebView2WebResourceResponse.get_StatusCode"); *value = status; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int value) override {
    record("call ICoreWebView2WebResourceResponse.put_StatusCode " + std::to_string(value));
    status = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) override { record("call ICoreWebView2WebResourceResponse.get_ReasonPhrase"); return give(reason, value); }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR value) override { record("call ICoreWebView2WebResourceResponse.put_ReasonPhrase " + utf8(value)); reason = value ? value : L""; return S_OK; }
  // The value of one header line, case-insensitively by name.
  std::optional<std::string> header(std::string_view name) const {
    std::string all = utf8(headers.c_str());
    size_t at = 0;
    while (at <= all.size()) {
      size_t end = all.find("\r\n", at);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(at, end - at);
      size_t colon = line.find(':');
      if (colon != std::string::npos && colon == name.size() &&
          _strnicmp(line.c_str(), std::string(name).c_str(), colon) == 0) {
        size_t v = line.find_first_not_of(' ', colon + 1);
        return v == std::string::npos ? "" : line.substr(v);
      }
      at = end + 2;
    }
    return std::nullopt;
  }
  int status;
  std::wstring reason, headers;
  std::string body;
};

class Request final : public Object<ICoreWebView2WebResourceRequestStubs> {
 public:
  explicit Request(std::wstring uri) : Object("ICoreWebView2WebResourceRequest"), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { record("call ICoreWebView2WebResourceRequest.get_Uri"); return give(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) override { record("call ICoreWebView2WebResourceRequest.get_Method"); return give(L"GET", value); }

 private:
  std::wstring uri_;
};

class ResourceRequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgsStubs> {
 public:
  explicit ResourceRequestedArgs(std::wstring uri)
      : Object("ICoreWebView2WebResourceRequestedEventArgs"), request_(new Request(std::move(uri))) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
    record("call ICoreWebView2WebResourceRequestedEventArgs.get_Request");
    request_->AddRef();
    *out = request_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** out) override {
    record("call ICoreWebView2WebResourceRequestedEventArgs.get_Response");
    *out = response_.get();
    if (*out) (*out)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override {
    record("call ICoreWebView2WebResourceRequestedEventArgs.put_Response");
    // Only responses of this runtime's own making are accepted, as with the real one.
    response_ = Ref<Response>::share(dynamic_cast<Response*>(value));
    return response_ || !value ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) override {
    record("call ICoreWebView2WebResourceRequestedEventArgs.get_ResourceContext");
    *value = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    record("call ICoreWebView2WebResourceRequestedEventArgs.GetDeferral");
    *out = new Deferral();
    return S_OK;
  }
  Ref<Response> response_;

 private:
  Ref<Request> request_;
};

class NavigationStartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgsStubs> {
 public:
  NavigationStartingArgs(std::wstring uri, BOOL user)
      : Object("ICoreWebView2NavigationStartingEventArgs"), uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { record("call ICoreWebView2NavigationStartingEventArgs.get_Uri"); return give(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { record("call ICoreWebView2NavigationStartingEventArgs.get_IsUserInitiated"); *value = user_; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override { record("call ICoreWebView2NavigationStartingEventArgs.get_IsRedirected"); *value = FALSE; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { record("call ICoreWebView2NavigationStartingEventArgs.get_Cancel"); *value = cancel; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    record(std::string("call ICoreWebView2NavigationStartingEventArgs.put_Cancel ") + (value ? "TRUE" : "FALSE"));
    cancel = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override { record("call ICoreWebView2NavigationStartingEventArgs.get_NavigationId"); *value = 1; return S_OK; }
  BOOL cancel = FALSE;

 private:
  std::wstring uri_;
  BOOL user_;
};

class NavigationCompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgsStubs> {
 public:
  explicit NavigationCompletedArgs(BOOL success) : Object("ICoreWebView2NavigationCompletedEventArgs"), success_(success) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override { record("call ICoreWebView2NavigationCompletedEventArgs.get_IsSuccess"); *value = success_; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override {
    record("call ICoreWebView2NavigationCompletedEventArgs.get_WebErrorStatus");
    *value = success_ ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN : COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override { record("call ICoreWebView2NavigationCompletedEventArgs.get_NavigationId"); *value = 1; return S_OK; }

 private:
  BOOL success_;
};

class WebMessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgsStubs> {
 public:
  WebMessageArgs(std::wstring source, std::wstring json)
      : Object("ICoreWebView2WebMessageReceivedEventArgs"), source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { record("call ICoreWebView2WebMessageReceivedEventArgs.get_Source"); return give(source_, value); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override { record("call ICoreWebView2WebMessageReceivedEventArgs.get_WebMessageAsJson"); return give(json_, value); }
  // The page posts objects, not strings: the real runtime refuses the string form then.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    record("call ICoreWebView2WebMessageReceivedEventArgs.TryGetWebMessageAsString");
    *value = nullptr;
    return E_INVALIDARG;
  }

 private:
  std::wstring source_, json_;
};

class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgsStubs> {
 public:
  ProcessFailedArgs() : Object("ICoreWebView2ProcessFailedEventArgs") {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override {
    record("call ICoreWebView2ProcessFailedEventArgs.get_ProcessFailedKind");
    *value = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
    return S_OK;
  }
};

class DownloadOperation final : public Object<ICoreWebView2DownloadOperationStubs> {
 public:
  explicit DownloadOperation(std::wstring path) : Object("ICoreWebView2DownloadOperation"), path(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { record("call ICoreWebView2DownloadOperation.get_Uri"); return give(L"blob:veltrano://localhost/5f0c2a7e", value); }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* value) override {
    record("call ICoreWebView2DownloadOperation.get_ContentDisposition");
    return give(L"attachment; filename*=UTF-8''Bericht-M%C3%A4rz.csv", value);
  }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* value) override { record("call ICoreWebView2DownloadOperation.get_MimeType"); return give(L"text/csv", value); }
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* value) override { record("call ICoreWebView2DownloadOperation.get_TotalBytesToReceive"); *value = -1; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* value) override { record("call ICoreWebView2DownloadOperation.get_BytesReceived"); *value = 0; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override { record("call ICoreWebView2DownloadOperation.get_ResultFilePath"); return give(path, value); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) override {
    record("call ICoreWebView2DownloadOperation.get_State");
    *value = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
    return S_OK;
  }
  std::wstring path;
};

class DownloadStartingArgs final : public Object<ICoreWebView2DownloadStartingEventArgsStubs> {
 public:
  explicit DownloadStartingArgs(std::wstring suggested)
      : Object("ICoreWebView2DownloadStartingEventArgs"), path(suggested), operation_(new DownloadOperation(suggested)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** out) override {
    record("call ICoreWebView2DownloadStartingEventArgs.get_DownloadOperation");
    operation_->AddRef();
    *out = operation_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { record("call ICoreWebView2DownloadStartingEventArgs.get_Cancel"); *value = cancel; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    record(std::string("call ICoreWebView2DownloadStartingEventArgs.put_Cancel ") + (value ? "TRUE" : "FALSE"));
    cancel = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override {
    record("call ICoreWebView2DownloadStartingEventArgs.get_ResultFilePath");
    return give(path, value);
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) override {
    path = value ? value : L"";
    record("call ICoreWebView2DownloadStartingEventArgs.put_ResultFilePath " + utf8(path.c_str()));
    operation_->path = path;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { record("call ICoreWebView2DownloadStartingEventArgs.get_Handled"); *value = handled; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    record(std::string("call ICoreWebView2DownloadStartingEventArgs.put_Handled ") + (value ? "TRUE" : "FALSE"));
    handled = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    record("call ICoreWebView2DownloadStartingEventArgs.GetDeferral");
    *out = new Deferral();
    return S_OK;
  }
  std::wstring path;
  BOOL cancel = FALSE, handled = FALSE;

 private:
  Ref<DownloadOperation> operation_;
};

// ---- settings, web view, controller, environment -----------------------------------------------

#define VLT_BOOL_SETTING(Interface, Name)                                                     \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {                               \
    record("call " #Interface ".get_" #Name);                                                  \
    *value = flags_.count(#Name) ? flags_[#Name] : TRUE;                                       \
    return S_OK;                                                                               \
  }                                                                                            \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {                                \
    record(std::string("call " #Interface ".put_" #Name " ") + (value ? "TRUE" : "FALSE"));   \
    flags_[#Name] = value;                                                                     \
    return S_OK;                                                                               \
  }

class Settings final : public Object<ICoreWebView2Settings8Stubs> {
 public:
  Settings() : Object("ICoreWebView2Settings") {}
  VLT_BOOL_SETTING(ICoreWebView2Settings, IsScriptEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings, IsWebMessageEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings, AreDefaultScriptDialogsEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings, IsStatusBarEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings, AreDevToolsEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings, AreDefaultContextMenusEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings, AreHostObjectsAllowed)
  VLT_BOOL_SETTING(ICoreWebView2Settings, IsZoomControlEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings, IsBuiltInErrorPageEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings3, AreBrowserAcceleratorKeysEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings4, IsPasswordAutosaveEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings4, IsGeneralAutofillEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings5, IsPinchZoomEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings6, IsSwipeNavigationEnabled)
  VLT_BOOL_SETTING(ICoreWebView2Settings8, IsReputationCheckingRequired)

 private:
  std::map<std::string, BOOL> flags_{{"IsPasswordAutosaveEnabled", FALSE}};  // the rest start TRUE
};

class Environment;

class WebView final : public Object<ICoreWebView2_7Stubs> {
 public:
  WebView() : Object("ICoreWebView2"), settings_(new Settings()) {}
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override {
    record("call ICoreWebView2.get_Settings");
    settings_->AddRef();
    *out = settings_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE Reload() override { record("call ICoreWebView2.Reload"); return S_OK; }
  HRESULT STDMETHODCALLTYPE Stop() override { record("call ICoreWebView2.Stop"); return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { record("call ICoreWebView2.get_Source"); return give(source_, value); }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    std::string text = utf8(script);
    std::smatch token;
    static const std::regex kToken("const token = '([^']*)'");
    if (std::regex_search(text, token, kToken)) bridge_token = token[1];
    record("call ICoreWebView2.AddScriptToExecuteOnDocumentCreated bytes=" + std::to_string(text.size()) +
           " token=" + bridge_token);
    if (handler) {
      auto held = Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(handler);
      later(10, [held] { held->Invoke(S_OK, L"stand-in-script-1"); });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    record("call ICoreWebView2.ExecuteScript " + utf8(script).substr(0, 200));
    if (handler) {
      auto held = Ref<ICoreWebView2ExecuteScriptCompletedHandler>::share(handler);
      later(10, [held] { held->Invoke(S_OK, L"null"); });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    record("call ICoreWebView2.AddWebResourceRequestedFilter " + utf8(uri) + " context=" + std::to_string(context));
    filters_.push_back(utf8(uri));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    std::string text = utf8(json);
    record("call ICoreWebView2.PostWebMessageAsJson " + text.substr(0, 400));
    static const std::regex kId("\"id\"\\s*:\\s*([0-9]+)");
    std::smatch id;
    if (std::regex_search(text, id, kId)) answers[std::stoi(id[1])].push_back(text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    record("call ICoreWebView2.PostWebMessageAsString " + utf8(text).substr(0, 400));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR path, ICoreWebView2PrintSettings* settings,
                                       ICoreWebView2PrintToPdfCompletedHandler* handler) override;

  bool filtered(const std::string& uri) const {
    for (auto& f : filters_) {
      if (wildcard(f, uri)) return true;
    }
    return false;
  }
  void play();  // the scenario, from the first navigation to the close
  Environment* environment = nullptr;
  HWND parent = nullptr;
  std::string bridge_token;
  std::map<int, std::vector<std::string>> answers;

 private:
  Ref<Response> request(const std::string& uri);
  void send_message(const std::string& label, const std::string& source, const std::string& token, int id,
                    const std::string& command, const std::string& args);
  void after_bridge();
  void after_print();
  void after_download();
  void wait_for_close();
  Ref<Settings> settings_;
  std::wstring source_;
  std::vector<std::string> filters_;
  std::vector<std::pair<std::string, int>> sent_;  // label, id
  bool played_ = false;
};

class Controller final : public Object<ICoreWebView2Controller2Stubs> {
 public:
  Controller(HWND parent, Environment* environment) : Object("ICoreWebView2Controller"), parent_(parent), view_(new WebView()) {
    view_->environment = environment;
    view_->parent = parent;
    // What the user sees of the "page": a child window where the web view would draw.
    surface_ = CreateWindowExW(0, L"STATIC", L"Stand-in WebView2 runtime: veltrano://localhost/index.html",
                               WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0, 0, 0, 0, parent, nullptr,
                               nullptr, nullptr);
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override { record("call ICoreWebView2Controller.get_IsVisible"); *value = visible_; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
    record(std::string("call ICoreWebView2Controller.put_IsVisible ") + (value ? "TRUE" : "FALSE"));
    visible_ = value;
    if (surface_) ShowWindow(surface_, value ? SW_SHOW : SW_HIDE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) override { record("call ICoreWebView2Controller.get_Bounds"); *value = bounds_; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override {
    record("call ICoreWebView2Controller.put_Bounds " + std::to_string(value.left) + " " + std::to_string(value.top) +
           " " + std::to_string(value.right) + " " + std::to_string(value.bottom) + " size=" +
           std::to_string(value.right - value.left) + "x" + std::to_string(value.bottom - value.top));
    bounds_ = value;
    if (surface_) {
      MoveWindow(surface_, value.left, value.top, value.right - value.left, value.bottom - value.top, TRUE);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* value) override { record("call ICoreWebView2Controller.get_ZoomFactor"); *value = 1.0; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double value) override {
    record("call ICoreWebView2Controller.put_ZoomFactor " + std::to_string(value));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    static const char* kReasons[] = {"PROGRAMMATIC", "NEXT", "PREVIOUS"};
    record(std::string("call ICoreWebView2Controller.MoveFocus ") +
           (reason >= 0 && reason <= 2 ? kReasons[reason] : std::to_string(reason).c_str()));
    if (surface_) SetFocus(surface_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    record("call ICoreWebView2Controller.NotifyParentWindowPositionChanged");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    record("call ICoreWebView2Controller.Close");
    if (surface_ && IsWindow(surface_)) DestroyWindow(surface_);
    surface_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override {
    record("call ICoreWebView2Controller.get_CoreWebView2");
    view_->AddRef();
    *out = view_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* value) override { record("call ICoreWebView2Controller.get_ParentWindow"); *value = parent_; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override { record("call ICoreWebView2Controller2.get_DefaultBackgroundColor"); *value = colour_; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override {
    char text[64];
    std::snprintf(text, sizeof text, "call ICoreWebView2Controller2.put_DefaultBackgroundColor #%02x%02x%02x alpha=%u",
                  value.R, value.G, value.B, value.A);
    record(text);
    colour_ = value;
    return S_OK;
  }

 private:
  HWND parent_;
  HWND surface_ = nullptr;
  Ref<WebView> view_;
  RECT bounds_{};
  BOOL visible_ = TRUE;
  COREWEBVIEW2_COLOR colour_{255, 255, 255, 255};
};

class Environment final : public Object<ICoreWebView2EnvironmentStubs> {
 public:
  Environment() : Object("ICoreWebView2Environment") {}
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    char text[96];
    std::snprintf(text, sizeof text, "call ICoreWebView2Environment.CreateCoreWebView2Controller parent=%p window=%s",
                  static_cast<void*>(parent), IsWindow(parent) ? "yes" : "no");
    record(text);
    if (!handler) return E_POINTER;
    if (!IsWindow(parent)) return E_INVALIDARG;
    auto held = Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
    auto self = Ref<Environment>::share(this);
    later(30, [held, self, parent] {
      if (scenario("controller-fails")) {
        record("play controller completed " + hex(E_ABORT));
        held->Invoke(E_ABORT, nullptr);
        return;
      }
      Ref<Controller> controller(new Controller(parent, self.get()));
      record("play controller completed " + hex(S_OK));
      held->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** out) override {
    record("call ICoreWebView2Environment.CreateWebResourceResponse status=" + std::to_string(status));
    if (!out) return E_POINTER;
    std::string body;
    if (content) {
      LARGE_INTEGER zero{};
      content->Seek(zero, STREAM_SEEK_SET, nullptr);
      char buffer[16384];
      ULONG n = 0;
      while (SUCCEEDED(content->Read(buffer, sizeof buffer, &n)) && n > 0) body.append(buffer, n);
    }
    *out = new Response(status, reason ? reason : L"", headers ? headers : L"", std::move(body));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* value) override {
    record("call ICoreWebView2Environment.get_BrowserVersionString");
    return give(kStandInVersion, value);
  }
};

// ---- the scenario -------------------------------------------------------------------------------

// Checks `done` every 50 ms until it holds or `limit_ms` passed, then runs `next` with the outcome.
void wait_until(std::function<bool()> done, unsigned limit_ms, std::function<void(bool)> next) {
  if (done()) return next(true);
  if (limit_ms == 0) return next(false);
  later(50, [done, limit_ms, next] { wait_until(done, limit_ms > 50 ? limit_ms - 50 : 0, next); });
}

std::vector<std::string> referenced_files(const std::string& html) {
  static const std::regex kScript("<script\\b[^>]*\\bsrc\\s*=\\s*[\"']([^\"']+)[\"']", std::regex::icase);
  static const std::regex kLink("<link\\b[^>]*\\bhref\\s*=\\s*[\"']([^\"']+)[\"']", std::regex::icase);
  std::vector<std::string> found;
  for (const std::regex* pattern : {&kLink, &kScript}) {
    for (std::sregex_iterator it(html.begin(), html.end(), *pattern), end; it != end; ++it) {
      std::string ref = (*it)[1];
      if (ref.rfind(kLocalBase, 0) == 0) {
        found.push_back(ref);
      } else if (ref.find("://") != std::string::npos || ref.rfind("//", 0) == 0 || ref.rfind("data:", 0) == 0) {
        record("saw reference outside the program " + ref);
      } else {
        if (ref.rfind("./", 0) == 0) ref = ref.substr(2);
        if (ref.rfind("/", 0) == 0) ref = ref.substr(1);
        found.push_back(kLocalBase + ref);
      }
    }
  }
  return found;
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  std::string address = utf8(uri);
  record("call ICoreWebView2.Navigate " + address);
  source_ = uri ? uri : L"";
  if (address == kEntry && !played_) {
    played_ = true;
    auto self = Ref<WebView>::share(this);
    later(30, [self] { self->play(); });
  }
  return S_OK;
}

Ref<Response> WebView::request(const std::string& uri) {
  if (!filtered(uri)) {
    record("saw resource " + uri + " matches-no-filter");
    return {};
  }
  Ref<ResourceRequestedArgs> args(new ResourceRequestedArgs(wide(uri)));
  record("play WebResourceRequested " + uri);
  events.raise<ICoreWebView2WebResourceRequestedEventHandler>("WebResourceRequested", this, args.get());
  Ref<Response> answer = args->response_;
  if (!answer) {
    record("saw resource " + uri + " no-response");
    return {};
  }
  record("saw resource " + uri + " status=" + std::to_string(answer->status) +
         " type=" + answer->header("Content-Type").value_or("") +
         " csp=" + (answer->header("Content-Security-Policy") ? "yes" : "no") +
         " bytes=" + std::to_string(answer->body.size()));
  return answer;
}

void WebView::play() {
  Ref<NavigationStartingArgs> starting(new NavigationStartingArgs(wide(kEntry), FALSE));
  record(std::string("play NavigationStarting ") + kEntry);
  int n = events.raise<ICoreWebView2NavigationStartingEventHandler>("NavigationStarting", this, starting.get());
  record("saw NavigationStarting handlers=" + std::to_string(n) + " cancel=" + (starting->cancel ? "TRUE" : "FALSE"));
  if (starting->cancel) return;

  Ref<Response> page = request(kEntry);
  if (page) {
    for (const std::string& file : referenced_files(page->body)) request(file);
  }
  request(std::string(kLocalBase) + "no-such-file.js");

  BOOL success = scenario("navigation-fails") ? FALSE : TRUE;
  Ref<NavigationCompletedArgs> completed(new NavigationCompletedArgs(success));
  record(std::string("play NavigationCompleted IsSuccess=") + (success ? "TRUE" : "FALSE"));
  n = events.raise<ICoreWebView2NavigationCompletedEventHandler>("NavigationCompleted", this, completed.get());
  record("saw NavigationCompleted handlers=" + std::to_string(n));
  if (!success) return;  // the program is to give up now: nothing more comes from the page

  // The page's calls, as its script makes them; those that must go unanswered come first, so an
  // answer to them would arrive before the awaited ones.
  const std::string page_source = kEntry;
  send_message("foreign-source", "https://example.com/", bridge_token, 3, "check_ollama", "null");
  send_message("wrong-token", page_source, bridge_token + "0", 4, "check_ollama", "null");
  send_message("check_ollama", page_source, bridge_token, 1, "check_ollama", "null");
  send_message("unknown-command", page_source, bridge_token, 2, "no_such_command", "{}");
  auto self = Ref<WebView>::share(this);
  wait_until([self] { return self->answers.count(1) && self->answers.count(2); }, 20000, [self](bool) {
    later(500, [self] { self->after_bridge(); });  // a little longer, for answers that should not come
  });
}

void WebView::send_message(const std::string& label, const std::string& source, const std::string& token, int id,
                           const std::string& command, const std::string& args) {
  // As the page script posts it: the arguments a JSON value inside the message.
  std::string json = "{\"token\":\"" + token + "\",\"id\":" + std::to_string(id) + ",\"command\":\"" + command +
                     "\",\"args\":" + args + "}";
  Ref<WebMessageArgs> message(new WebMessageArgs(wide(source), wide(json)));
  record("play WebMessageReceived " + label + " id=" + std::to_string(id) + " source=" + source);
  events.raise<ICoreWebView2WebMessageReceivedEventHandler>("WebMessageReceived", this, message.get());
  sent_.push_back({label, id});
}

void WebView::after_bridge() {
  for (auto& [label, id] : sent_) {
    auto& got = answers[id];
    record("saw bridge " + label + " id=" + std::to_string(id) + " answers=" + std::to_string(got.size()) +
           (got.empty() ? "" : " first=" + got[0].substr(0, 300)));
  }
  sent_.clear();
  send_message("save_report_pdf", kEntry, bridge_token, 5, "save_report_pdf", "{\"name\":\"vlt-report-test.pdf\"}");
  auto self = Ref<WebView>::share(this);
  wait_until([self] { return self->answers.count(5) > 0; }, 20000, [self](bool) {
    later(500, [self] { self->after_print(); });
  });
}

HRESULT WebView::PrintToPdf(LPCWSTR path, ICoreWebView2PrintSettings* settings, ICoreWebView2PrintToPdfCompletedHandler* handler) {
  std::wstring target = path ? path : L"";
  record("call ICoreWebView2_7.PrintToPdf " + utf8(target.c_str()) + (settings ? " settings" : " no-settings"));
  if (!handler) return E_POINTER;
  auto held = Ref<ICoreWebView2PrintToPdfCompletedHandler>::share(handler);
  if (scenario("print-fails")) {
    // The failing call and a completion as well: the program must still answer only once.
    later(30, [held] {
      record("play PrintToPdf completed " + hex(E_FAIL) + " FALSE");
      held->Invoke(E_FAIL, FALSE);
    });
    return E_FAIL;
  }
  later(30, [held, target] {
    bool written = write_file(target, small_pdf());
    record("play wrote PDF " + utf8(target.c_str()) + (written ? "" : " FAILED"));
    record(std::string("play PrintToPdf completed ") + hex(S_OK) + (written ? " TRUE" : " FALSE"));
    held->Invoke(S_OK, written ? TRUE : FALSE);
  });
  return S_OK;
}

void WebView::after_print() {
  auto& got = answers[5];
  record("saw bridge save_report_pdf id=5 answers=" + std::to_string(got.size()) +
         (got.empty() ? "" : " first=" + got[0].substr(0, 300)));
  Ref<DownloadStartingArgs> download(new DownloadStartingArgs(L"C:\\somewhere\\Bericht-M\u00e4rz.csv"));
  record("play DownloadStarting C:\\somewhere\\Bericht-M\u00e4rz.csv");
  int n = events.raise<ICoreWebView2DownloadStartingEventHandler>("DownloadStarting", this, download.get());
  record("saw DownloadStarting handlers=" + std::to_string(n) + " handled=" + (download->handled ? "TRUE" : "FALSE") +
         " cancel=" + (download->cancel ? "TRUE" : "FALSE") + " path=" + utf8(download->path.c_str()));
  if (n > 0 && !download->cancel) {
    bool written = write_file(download->path, "Datum;Besuche\r\n2027-01-04;42\r\n");
    record("play wrote download " + utf8(download->path.c_str()) + (written ? "" : " FAILED"));
  }
  auto self = Ref<WebView>::share(this);
  later(30, [self] { self->after_download(); });
}

void WebView::after_download() {
  Ref<ProcessFailedArgs> failed(new ProcessFailedArgs());
  record("play ProcessFailed RENDER_PROCESS_EXITED");
  int n = events.raise<ICoreWebView2ProcessFailedEventHandler>("ProcessFailed", this, failed.get());
  record("saw ProcessFailed handlers=" + std::to_string(n));
  auto self = Ref<WebView>::share(this);
  later(200, [self] { self->wait_for_close(); });
}

// The test may hold the close until it has looked at the window: VLT_STAND_IN_CLOSE_WHEN names a
// file whose appearance lets it go.
void WebView::wait_for_close() {
  std::wstring signal = env(L"VLT_STAND_IN_CLOSE_WHEN");
  if (!signal.empty()) record("play waiting for " + utf8(signal.c_str()));
  HWND window = parent;
  wait_until([signal] { return signal.empty() || GetFileAttributesW(signal.c_str()) != INVALID_FILE_ATTRIBUTES; },
             120000, [window](bool seen) {
               record(std::string("play WM_CLOSE to the window") + (seen ? "" : " (no close signal came)"));
               PostMessageW(window, WM_CLOSE, 0, 0);
             });
}

// ---- the loader's exports -----------------------------------------------------------------------

int g_environment_calls = 0;

std::string read_options(ICoreWebView2EnvironmentOptions* options) {
  if (!options) return " options=none";
  std::string out;
  LPWSTR text = nullptr;
  if (SUCCEEDED(options->get_Language(&text))) out += " Language=" + taken_string(text);
  text = nullptr;
  if (SUCCEEDED(options->get_AdditionalBrowserArguments(&text))) out += " AdditionalBrowserArguments=" + taken_string(text);
  text = nullptr;
  if (SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&text))) out += " TargetCompatibleBrowserVersion=" + taken_string(text);
  ICoreWebView2EnvironmentOptions4* fourth = nullptr;
  if (SUCCEEDED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4, reinterpret_cast<void**>(&fourth)))) {
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
    if (SUCCEEDED(fourth->GetCustomSchemeRegistrations(&count, &schemes)) && schemes) {
      for (UINT32 i = 0; i < count; ++i) {
        LPWSTR name = nullptr;
        BOOL secure = FALSE, authority = FALSE;
        schemes[i]->get_SchemeName(&name);
        schemes[i]->get_TreatAsSecure(&secure);
        schemes[i]->get_HasAuthorityComponent(&authority);
        out += " scheme=" + taken_string(name) + (secure ? ",secure" : "") + (authority ? ",authority" : "");
        schemes[i]->Release();
      }
      CoTaskMemFree(schemes);
    }
    fourth->Release();
  }
  return out;
}

HRESULT environment_outcome() {
  if (scenario("environment-fails")) return E_ACCESSDENIED;
  if (scenario("environment-busy-twice")) return kBusy;
  if (scenario("environment-busy-once") && g_environment_calls == 1) return kBusy;
  return S_OK;
}

}  // namespace
}  // namespace stand_in

using namespace stand_in;

STDAPI CreateCoreWebView2EnvironmentWithOptions(PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
                                                ICoreWebView2EnvironmentOptions* environmentOptions,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  ++g_environment_calls;
  record("call CreateCoreWebView2EnvironmentWithOptions scenario=" + scenario_name() +
         " try=" + std::to_string(g_environment_calls) + " browserExecutableFolder=" + utf8(browserExecutableFolder) +
         " userDataFolder=" + utf8(userDataFolder) + read_options(environmentOptions));
  if (!handler) return E_POINTER;
  if (scenario("environment-call-fails")) {
    record("play CreateCoreWebView2EnvironmentWithOptions returns " + hex(E_FAIL));
    return E_FAIL;
  }
  auto held = Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
  HRESULT outcome = environment_outcome();
  later(30, [held, outcome] {
    record("play environment completed " + hex(outcome));
    if (FAILED(outcome)) {
      held->Invoke(outcome, nullptr);
      return;
    }
    Ref<Environment> environment(new Environment());
    held->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

STDAPI CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler);
}

STDAPI GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserExecutableFolder, LPWSTR* versionInfo) {
  record("call GetAvailableCoreWebView2BrowserVersionString browserExecutableFolder=" + utf8(browserExecutableFolder));
  if (!versionInfo) return E_POINTER;
  *versionInfo = nullptr;
  if (scenario("no-runtime")) {
    HRESULT none = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    record("play no runtime " + hex(none));
    return none;
  }
  return give(kStandInVersion, versionInfo);
}

STDAPI GetAvailableCoreWebView2BrowserVersionStringWithOptions(PCWSTR browserExecutableFolder,
                                                               ICoreWebView2EnvironmentOptions*, LPWSTR* versionInfo) {
  return GetAvailableCoreWebView2BrowserVersionString(browserExecutableFolder, versionInfo);
}

// Dotted versions, number by number: -1, 0 or 1 in *result.
STDAPI CompareBrowserVersions(PCWSTR version1, PCWSTR version2, int* result) {
  record("call CompareBrowserVersions " + utf8(version1) + " " + utf8(version2));
  if (!version1 || !version2 || !result) return E_INVALIDARG;
  const wchar_t* a = version1;
  const wchar_t* b = version2;
  *result = 0;
  while ((*a || *b) && *result == 0) {
    wchar_t* end = nullptr;
    unsigned long x = *a ? wcstoul(a, &end, 10) : 0;
    a = *a ? end : a;
    unsigned long y = *b ? wcstoul(b, &end, 10) : 0;
    b = *b ? end : b;
    if (x != y) *result = x < y ? -1 : 1;
    if (*a == L'.') ++a;
    if (*b == L'.') ++b;
    if ((*a && !iswdigit(*a)) || (*b && !iswdigit(*b))) return E_INVALIDARG;
  }
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) record("loaded scenario=" + scenario_name());
  if (reason == DLL_PROCESS_DETACH) record("detach: the process ends");
  return TRUE;
}
