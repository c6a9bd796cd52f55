// One execution shared by everyone who asks while it runs: a caller arriving during a run waits
// for it and gets the same outcome (the value, or the same exception) instead of starting another.
// A caller arriving after the run has finished starts a new one.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "bridge.h"

namespace vlt {

class SingleFlight {
 public:
  Json run(const std::function<Json()>& work);
  // Callers waiting for the run in progress; lets tests know a second caller has joined.
  int waiting() const;

 private:
  struct Outcome {
    bool finished = false;
    Json value;
    std::exception_ptr error;
  };
  mutable std::mutex lock_;
  std::condition_variable finished_;
  std::shared_ptr<Outcome> current_;  // the run in progress, if any
  int waiting_ = 0;
};

}  // namespace vlt
