// The bridge as one web view sees it: each message from the page is read once here (bridge_protocol.h),
// its command run on the shared worker pool, and its answer handed back on the window's thread.
// A platform supplies only how to reach that thread and how to post an answer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge.h"
#include "work_pool.h"

namespace vlt {

class BridgeEndpoint {
 public:
  using Answer = std::function<void(const std::string& json)>;       // on the window's thread
  using ToWindow = std::function<void(std::function<void()> work)>;  // any thread; never runs it inline
  // Told on the window's thread once a call has been answered (tests wait on it).
  using Settled = std::function<void(const std::string& command, bool ok)>;

  BridgeEndpoint(std::shared_ptr<const Bridge> bridge, std::string token, ToWindow to_window,
                 Settled settled = {});

  // On the window's thread. False when the message is not the page's: then `answer` is never
  // called. Otherwise `answer` hears the answer's text exactly once, on the window's thread, now
  // for a message that cannot be run, later for a command.
  bool receive(std::string_view sender, std::string_view json, Answer answer);

  const std::string& token() const { return token_; }

  struct Shared;

 private:
  std::shared_ptr<const Bridge> bridge_;
  std::string token_;
  std::shared_ptr<Shared> shared_;
};

// The pool every endpoint runs its commands on: four workers.
WorkPool& bridge_workers();

}  // namespace vlt
