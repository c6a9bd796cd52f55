/*
 * The first caller runs the work and publishes its Outcome; callers who find one in current_ wait
 * on it. The work must not call run on the same object, or it would wait for itself.
 */
#include "single_flight.h"

namespace vlt {

Json SingleFlight::run(const std::function<Json()>& work) {
  std::unique_lock<std::mutex> hold(lock_);
  std::shared_ptr<Outcome> outcome = current_;
  if (outcome) {
    ++waiting_;
    finished_.wait(hold, [&] { return outcome->finished; });
    --waiting_;
  } else {
    outcome = current_ = std::make_shared<Outcome>();
    hold.unlock();  // the work itself runs unlocked, so others can join and wait
    try {
      outcome->value = work();
    } catch (...) {
      outcome->error = std::current_exception();
    }
    hold.lock();
    outcome->finished = true;
    // Waiting callers hold their own pointer to this outcome, so they can still read it after the
    // reset.
    current_.reset();
    finished_.notify_all();
  }
  if (outcome->error) std::rethrow_exception(outcome->error);
  return outcome->value;
}

int SingleFlight::waiting() const {
  std::lock_guard<std::mutex> hold(lock_);
  return waiting_;
}

}  // namespace vlt
