// Bridge calls between the page and vlt::Bridge over WebView2's web messages. A call arrives as
// {token, id, command, args: JSON text} from the top document; its command runs on a worker thread
// and its answer, {id, ok, value | error}, is handed to the window's thread to be posted back.
// Every call from the page is answered exactly once; messages from anywhere else are never
// answered. No COM here: the window gives the two functions that reach WebView2 and its thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge.h"

namespace vlt {

class BridgeChannel {
 public:
  using Post = std::function<void(const std::string& json)>;        // on the window's thread
  using ToWindow = std::function<void(std::function<void()> work)>;  // queue onto that thread
  // Told on the window's thread once a call has been answered (tests wait on it).
  using Settled = std::function<void(const std::string& command, bool ok)>;

  BridgeChannel(std::shared_ptr<const Bridge> bridge, std::string token, Post post, ToWindow to_window,
                Settled settled = {});
  ~BridgeChannel();  // answers that come later touch nothing
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  // On the window's thread: `source` is the sender document's address, `json` the message.
  void receive(std::string_view source, std::string_view json);

  struct Shared;

 private:
  std::shared_ptr<const Bridge> bridge_;
  std::string token_;
  std::shared_ptr<Shared> shared_;
};

// The page-side script with `token` filled in.
std::string webview2_page_script(const std::string& token);

}  // namespace vlt
