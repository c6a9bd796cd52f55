// The bridge's WebKitGTK link: a script message handler with reply, and the page script injected at
// document start. The protocol is bridge_endpoint.h's; this only posts and answers.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge_endpoint.h"
#include "glib_ptr.h"

namespace vlt {

class BridgeLink {
 public:
  // Told on the UI thread after a call has been answered, also when the window is already gone;
  // lets tests wait for a reply.
  using SettledHook = BridgeEndpoint::Settled;

  // Must be built before the view loads anything, so the script is in place for the first page.
  BridgeLink(WebKitWebView* view, std::shared_ptr<const Bridge> bridge, SettledHook on_settled = {});
  ~BridgeLink();
  BridgeLink(const BridgeLink&) = delete;
  BridgeLink& operator=(const BridgeLink&) = delete;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);

  WebKitWebView* view_;  // owned by the window, which owns this link
  glib::object_ptr<WebKitUserContentManager> manager_;
  BridgeEndpoint endpoint_;
  glib::SignalConnection message_;
};

// The page-side script with `token` filled in.
std::string bridge_page_script(const std::string& token);

}  // namespace vlt
