// What the window does with WebView2's events, one function per event, taking the event's
// argument interfaces only: so each is tested against small stand-ins, without a runtime.
#pragma once

#include "webview2.h"

#include "asset_store.h"
#include "bridge_link.h"
#include "navigation_policy.h"

namespace vlt {

// WebResourceRequested for veltrano://localhost/*: the asset store's answer as a response.
HRESULT serve_web_resource(ICoreWebView2Environment* environment,
                           ICoreWebView2WebResourceRequestedEventArgs* args, const AssetStore& store);

// WebMessageReceived: the sender's address and the message go to the bridge link.
HRESULT take_web_message(ICoreWebView2WebMessageReceivedEventArgs* args, BridgeLink& channel);

// NavigationStarting of the top document; FrameNavigationStarting; NewWindowRequested.
HRESULT check_navigation(ICoreWebView2NavigationStartingEventArgs* args, const UriOpener& opener);
HRESULT check_frame_navigation(ICoreWebView2NavigationStartingEventArgs* args);
HRESULT check_new_window(ICoreWebView2NewWindowRequestedEventArgs* args, const UriOpener& opener);

}  // namespace vlt
