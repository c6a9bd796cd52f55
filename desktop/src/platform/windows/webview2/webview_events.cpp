#include "webview_events.h"

#include <shlwapi.h>

#include "com_handler.h"
#include "resource_answer.h"
#include "wide_text.h"

namespace vlt {

HRESULT serve_web_resource(ICoreWebView2Environment* environment,
                           ICoreWebView2WebResourceRequestedEventArgs* args, const AssetStore& store) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  HRESULT hr = args->get_Request(request.put());
  if (FAILED(hr)) return hr;
  CoString uri;
  hr = request->get_Uri(uri.put());
  if (FAILED(hr)) return hr;
  WebResource answer = answer_local_request(store, from_wide(uri.get()));
  // SHCreateMemStream copies the bytes, so the stream does not depend on `answer` staying alive.
  ComPtr<IStream> body(SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                         static_cast<UINT>(answer.body.size())));
  if (!body) return E_OUTOFMEMORY;
  ComPtr<ICoreWebView2WebResourceResponse> response;
  hr = environment->CreateWebResourceResponse(body.get(), answer.status, to_wide(answer.reason).c_str(),
                                              to_wide(answer.headers).c_str(), response.put());
  if (FAILED(hr)) return hr;
  return args->put_Response(response.get());
}

HRESULT take_web_message(ICoreWebView2WebMessageReceivedEventArgs* args, BridgeLink& channel) {
  CoString source, json;
  HRESULT hr = args->get_Source(source.put());
  if (SUCCEEDED(hr)) hr = args->get_WebMessageAsJson(json.put());
  if (FAILED(hr)) return hr;
  channel.receive(from_wide(source.get()), from_wide(json.get()));
  return S_OK;
}

namespace {

// Cancelling and opening outside are independent, so one verdict can do both. The opener is tested
// twice because the pointer may be null and the function behind it empty, and calling an empty
// std::function throws.
HRESULT apply(ICoreWebView2NavigationStartingEventArgs* args, NavigationVerdict verdict,
              const std::string& uri, const UriOpener* opener) {
  if (!verdict.allow) args->put_Cancel(TRUE);
  if (verdict.open_outside && opener && *opener) (*opener)(uri);
  return S_OK;
}

}  // namespace

HRESULT check_navigation(ICoreWebView2NavigationStartingEventArgs* args, const UriOpener& opener) {
  CoString uri;
  BOOL user = FALSE;
  // An address that cannot be read cannot be judged, so the navigation is refused.
  if (FAILED(args->get_Uri(uri.put()))) return args->put_Cancel(TRUE);
  args->get_IsUserInitiated(&user);
  std::string address = from_wide(uri.get());
  return apply(args, top_navigation_verdict(address, user == TRUE), address, &opener);
}

HRESULT check_frame_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
  CoString uri;
  if (FAILED(args->get_Uri(uri.put()))) return args->put_Cancel(TRUE);
  std::string address = from_wide(uri.get());
  // With no opener, a frame's address is not opened outside even if the verdict asks for it.
  return apply(args, frame_navigation_verdict(address), address, nullptr);
}

HRESULT check_new_window(ICoreWebView2NewWindowRequestedEventArgs* args, const UriOpener& opener) {
  CoString uri;
  BOOL user = FALSE;
  args->put_Handled(TRUE);  // no second window, whatever happens next
  if (FAILED(args->get_Uri(uri.put()))) return S_OK;
  args->get_IsUserInitiated(&user);
  std::string address = from_wide(uri.get());
  NavigationVerdict verdict = new_window_verdict(address, user == TRUE);
  // `verdict.allow` plays no part here: the window is already refused, and only the opening
  // outside is left to decide.
  if (verdict.open_outside && opener) opener(address);
  return S_OK;
}

}  // namespace vlt
