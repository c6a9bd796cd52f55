// Carries bridge calls between the page and vlt::Bridge: a script message handler with reply plus
// the page-side globals injected at document start. Commands run on a worker thread and answer
// on the thread that owns the view, so a long start wait or download never freezes the window.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge.h"
#include "glib_ptr.h"

namespace vlt {

class BridgeTransport {
 public:
  // Told on the UI thread after a call has been answered, also when the window is already gone;
  // lets tests wait for a reply.
  using SettledHook = std::function<void(const std::string& command, bool ok)>;

  // Must be built before the view loads anything, so the script is in place for the first page.
  BridgeTransport(WebKitWebView* view, std::shared_ptr<const Bridge> bridge, SettledHook on_settled = {});
  ~BridgeTransport();
  BridgeTransport(const BridgeTransport&) = delete;
  BridgeTransport& operator=(const BridgeTransport&) = delete;

  struct Shared;  // what a running call still needs after the window is gone

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  bool from_dashboard(const Json& message) const;

  WebKitWebView* view_;  // owned by the window, which owns this transport
  glib::object_ptr<WebKitUserContentManager> manager_;
  std::shared_ptr<const Bridge> bridge_;
  std::string token_;
  std::shared_ptr<Shared> shared_;
  glib::SignalConnection message_;
};

// The page-side script with `token` filled in.
std::string bridge_page_script(const std::string& token);

}  // namespace vlt
