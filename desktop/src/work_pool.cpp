#include "work_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace vlt {

struct WorkPool::State {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  std::size_t max_workers;
  std::chrono::milliseconds idle_limit;
  std::size_t workers = 0;
  std::size_t idle = 0;
};

namespace {

void work(const std::shared_ptr<WorkPool::State>& state) {
  std::unique_lock<std::mutex> hold(state->lock);
  for (;;) {
    ++state->idle;
    bool have = state->wake.wait_for(hold, state->idle_limit, [&] { return !state->queue.empty(); });
    --state->idle;
    if (!have) break;
    std::function<void()> next = std::move(state->queue.front());
    state->queue.pop_front();
    hold.unlock();  // never held across the work
    next();
    next = nullptr;  // what the work held goes before the lock is taken again
    hold.lock();
  }
  --state->workers;
}

}  // namespace

WorkPool::WorkPool(std::size_t max_workers, std::chrono::milliseconds idle_limit)
    : state_(std::make_shared<State>()) {
  state_->max_workers = max_workers == 0 ? 1 : max_workers;
  state_->idle_limit = idle_limit;
}

bool WorkPool::submit(std::function<void()> job) {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->queue.push_back(std::move(job));
  // A sleeping worker for each waiting piece of work, else a new one while there is room.
  if (state_->queue.size() <= state_->idle) {
    state_->wake.notify_one();
    return true;
  }
  if (state_->workers < state_->max_workers) {
    try {
      std::thread([state = state_] { work(state); }).detach();
      ++state_->workers;
    } catch (const std::system_error&) {
      if (state_->workers == 0) {
        state_->queue.pop_back();
        return false;
      }
    }
  }
  return true;
}

std::size_t WorkPool::workers() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->workers;
}

}  // namespace vlt
