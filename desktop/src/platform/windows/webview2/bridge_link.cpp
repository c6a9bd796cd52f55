#include "bridge_link.h"

#include "bridge_post.h"

namespace vlt {

struct BridgeLink::Open {
  Post post;
  bool open = true;  // read and written on the window's thread only
};

BridgeLink::BridgeLink(std::shared_ptr<const Bridge> bridge, std::string token, Post post, ToWindow to_window,
                       Settled settled)
    : endpoint_(std::move(bridge), std::move(token), std::move(to_window), std::move(settled)),
      open_(std::make_shared<Open>(Open{std::move(post)})) {}

BridgeLink::~BridgeLink() { open_->open = false; }

void BridgeLink::receive(std::string_view source, std::string_view json) {
  // A frame's messages never arrive here (they would need the frame's own event); a page that is
  // not ours is not answered, so it learns nothing.
  endpoint_.receive(source, json, [open = open_](const std::string& answer) {
    if (open->open) open->post(answer);
  });
}

std::string bridge_page_script(const std::string& token) {
  return vlt::bridge_page_script(std::string_view(token), embedded::bridge_post());
}

}  // namespace vlt
