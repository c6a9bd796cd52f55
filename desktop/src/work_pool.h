// A few worker threads for bridge commands, started when work comes and gone after a while idle.
// At most `max_workers` run at once; more work waits its turn in arrival order. A command that
// waits (a server start, a keyring prompt, a PDF) holds one worker, so others go on beside it;
// every such wait has its own time limit, so the queue never stops for good.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace vlt {

class WorkPool {
 public:
  explicit WorkPool(std::size_t max_workers, std::chrono::milliseconds idle_limit = std::chrono::seconds(10));
  // Work queued already still runs after the pool is gone: its workers keep what they need.
  ~WorkPool() = default;
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Any thread. False, with `work` not kept, when no worker could be started and none is left to
  // run it; the caller then answers the failure itself.
  bool submit(std::function<void()> work);

  // Workers alive now (tests).
  std::size_t workers() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace vlt
