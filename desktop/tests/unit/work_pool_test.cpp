// The bridge's workers: a command that waits holds one worker while others go on beside it, no more
// workers run than allowed, and work beyond them waits its turn instead of being lost.
#include "work_pool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace vlt {
namespace {

// Work that blocks until the test opens the gate, counting how many are inside at once.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  int inside = 0, most_inside = 0, done = 0;
  void pass() {
    std::unique_lock<std::mutex> hold(lock);
    ++inside;
    most_inside = std::max(most_inside, inside);
    changed.notify_all();
    changed.wait(hold, [&] { return open; });
    --inside;
    ++done;
    changed.notify_all();
  }
  bool wait_for(const std::function<bool()>& state) {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(10), state);
  }
  void release() {
    std::lock_guard<std::mutex> hold(lock);
    open = true;
    changed.notify_all();
  }
};

TEST(WorkPool, AWaitingCommandDoesNotHoldUpTheOthers) {
  WorkPool pool(4);
  Gate gate;
  ASSERT_TRUE(pool.submit([&] { gate.pass(); }));
  ASSERT_TRUE(gate.wait_for([&] { return gate.inside == 1; }));
  std::mutex lock;
  std::condition_variable ran;
  bool quick = false;
  ASSERT_TRUE(pool.submit([&] {
    std::lock_guard<std::mutex> hold(lock);
    quick = true;
    ran.notify_all();
  }));
  std::unique_lock<std::mutex> hold(lock);
  EXPECT_TRUE(ran.wait_for(hold, std::chrono::seconds(10), [&] { return quick; }))
      << "a quick command waited behind a held one";
  hold.unlock();
  gate.release();
  EXPECT_TRUE(gate.wait_for([&] { return gate.done == 1; }));
}

TEST(WorkPool, NoMoreWorkersThanAllowedAndTheRestWaitsItsTurn) {
  WorkPool pool(3);
  Gate gate;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(pool.submit([&] { gate.pass(); }));
  ASSERT_TRUE(gate.wait_for([&] { return gate.inside == 3; }));
  EXPECT_LE(pool.workers(), 3u);
  gate.release();
  ASSERT_TRUE(gate.wait_for([&] { return gate.done == 10; })) << gate.done << " of 10 ran";
  EXPECT_EQ(gate.most_inside, 3);
}

TEST(WorkPool, IdleWorkersLeaveAndNewWorkStartsOneAgain) {
  WorkPool pool(2, std::chrono::milliseconds(20));
  Gate gate;
  gate.release();
  ASSERT_TRUE(pool.submit([&] { gate.pass(); }));
  ASSERT_TRUE(gate.wait_for([&] { return gate.done == 1; }));
  for (int i = 0; i < 500 && pool.workers() > 0; ++i) {
    std::unique_lock<std::mutex> hold(gate.lock);
    gate.changed.wait_for(hold, std::chrono::milliseconds(10));  // polls the count; nothing else to wait on
  }
  EXPECT_EQ(pool.workers(), 0u);
  ASSERT_TRUE(pool.submit([&] { gate.pass(); }));
  EXPECT_TRUE(gate.wait_for([&] { return gate.done == 2; }));
}

}  // namespace
}  // namespace vlt
