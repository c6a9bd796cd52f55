// The bridge's WebView2 link: web messages from the top document in, PostWebMessageAsJson out. The
// protocol is bridge_endpoint.h's; this only posts and answers. Messages from anywhere else are
// never answered. No COM here: the window gives the two functions that reach WebView2 and its thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge_endpoint.h"

namespace vlt {

class BridgeLink {
 public:
  using Post = std::function<void(const std::string& json)>;  // on the window's thread
  using ToWindow = BridgeEndpoint::ToWindow;                  // queue onto that thread
  using Settled = BridgeEndpoint::Settled;

  BridgeLink(std::shared_ptr<const Bridge> bridge, std::string token, Post post, ToWindow to_window,
             Settled settled = {});
  ~BridgeLink();  // answers that come later touch nothing
  BridgeLink(const BridgeLink&) = delete;
  BridgeLink& operator=(const BridgeLink&) = delete;

  // On the window's thread: `source` is the sender document's address, `json` the message.
  void receive(std::string_view source, std::string_view json);

  struct Open;

 private:
  BridgeEndpoint endpoint_;
  std::shared_ptr<Open> open_;
};

// The page-side script with `token` filled in.
std::string bridge_page_script(const std::string& token);

}  // namespace vlt
