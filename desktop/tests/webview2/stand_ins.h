// Stand-ins of the WebView2 interfaces the window's event functions take: each records what the
// glue did with it, so the page's answers, the sender check and the navigation policy are checked
// without a runtime. Objects live on the test's stack; reference counting is a no-op.
#pragma once

#include <string>
#include <vector>

#include "webview2.h"

namespace vlt::test {

// COM strings the glue frees with CoTaskMemFree.
inline HRESULT give(const std::wstring& text, LPWSTR* out) {
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  // copy writes no terminator, which is why one more character was allocated and is filled next.
  // An empty text still gives a valid string of one zero character.
  text.copy(*out, text.size());
  (*out)[text.size()] = L'\0';
  return S_OK;
}

template <class I>
struct Unknown : I {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// Holds one answer in plain fields. StandInEnvironment fills them directly, the put methods may
// change them, and a test reads them after the call.
struct StandInResponse : Unknown<ICoreWebView2WebResourceResponse> {
  int status = 0;
  std::wstring reason, headers;
  std::string body;
  // The body is kept as a string, not as a stream, so reading it back through the interface fails.
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* s) override { *s = status; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int s) override { status = s; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* r) override { return give(reason, r); }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR r) override { reason = r; return S_OK; }
};

// Makes responses the way the runtime does: status, reason and header lines as given, the body
// read out of the stream.
struct StandInEnvironment : Unknown<ICoreWebView2Environment> {
  // All eight responses exist from the start because CreateWebResourceResponse hands out pointers
  // into this vector; growing it later would move them. A ninth request makes at() throw.
  std::vector<StandInResponse> made = std::vector<StandInResponse>(8);
  std::size_t count = 0;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** out) override {
    // Taking the next element each time keeps the answers in order of creation, so made[0] is the
    // first one.
    StandInResponse& r = made.at(count++);
    r.status = status;
    // A string cannot be assigned from a null pointer, so null becomes empty text here and for the
    // headers.
    r.reason = reason ? reason : L"";
    r.headers = headers ? headers : L"";
    // The body is gathered in pieces of up to 4096 bytes until a read fails or gives none: 5000
    // bytes may come as 4096, 904 and then 0.
    char buf[4096];
    ULONG n = 0;
    LARGE_INTEGER start{};
    // A stream that was just written stands at its end, so without going back to the start the
    // body would come out empty.
    content->Seek(start, STREAM_SEEK_SET, nullptr);
    while (SUCCEEDED(content->Read(buf, sizeof buf, &n)) && n > 0) r.body.append(buf, n);
    *out = &r;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* v) override { return give(L"stand-in", v); }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                           EventRegistrationToken*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override { return S_OK; }
};

// A test normally sets only uri, since the method starts as GET.
struct StandInRequest : Unknown<ICoreWebView2WebResourceRequest> {
  std::wstring uri, method = L"GET";
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* u) override { return give(uri, u); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR u) override { uri = u; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* m) override { return give(method, m); }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR m) override { method = m; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
};

struct StandInResourceArgs : Unknown<ICoreWebView2WebResourceRequestedEventArgs> {
  StandInRequest request;
  ICoreWebView2WebResourceResponse* response = nullptr;
  // Counting the calls lets a test tell one answer from none or from a second that replaced the
  // first.
  int responses_put = 0;
  // The pointer is to a member, so it is valid only as long as these arguments are.
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** r) override { *r = &request; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** r) override { *r = response; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* r) override {
    response = r;
    ++responses_put;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  // The context is a document for every address, even that of a style sheet.
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* c) override {
    *c = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    return S_OK;
  }
};

// The sender's address and the message are set separately, so a test can pair a valid message with
// a foreign sender.
struct StandInMessageArgs : Unknown<ICoreWebView2WebMessageReceivedEventArgs> {
  std::wstring source, json;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* s) override { return give(source, s); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* j) override { return give(json, j); }
  // This fails even for a message that is a JSON string, so the content can only be had through
  // get_WebMessageAsJson.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR*) override { return E_INVALIDARG; }
};

// A test sets uri and user, and reads the decision from cancel. It starts as FALSE, so a
// navigation the glue leaves alone counts as allowed.
struct StandInNavigationArgs : Unknown<ICoreWebView2NavigationStartingEventArgs> {
  std::wstring uri;
  BOOL user = FALSE;
  BOOL cancel = FALSE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* u) override { return give(uri, u); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { *v = user; return S_OK; }
  // Redirects are never reported as such; a test can only mark one by leaving user FALSE.
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* v) override { *v = FALSE; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override { *v = cancel; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override { cancel = v; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { *id = 1; return S_OK; }
};

// A request that was refused without a replacement shows as handled TRUE with window still null.
struct StandInNewWindowArgs : Unknown<ICoreWebView2NewWindowRequestedEventArgs> {
  std::wstring uri;
  BOOL user = FALSE;
  BOOL handled = FALSE;
  ICoreWebView2* window = nullptr;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* u) override { return give(uri, u); }
  // The pointer is stored without taking a reference.
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* w) override { window = w; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** w) override { *w = window; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override { handled = v; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { *v = handled; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { *v = user; return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures**) override { return E_NOTIMPL; }
};

}  // namespace vlt::test
