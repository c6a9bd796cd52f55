// Starts that overlap share one server; every way of stopping ends the servers it should, and
// closing the program leaves no server it started.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "model_fixture.h"
#include "model_server.h"
#include "single_flight.h"

namespace vlt {
namespace {

using test::FakeOllama;
using test::still_running;
using test::wait_until;

// Waits for the server to end and says whether SIGTERM ended it.
bool ended_by_sigterm(pid_t pid) {
  int raw = 0;
  return ::waitpid(pid, &raw, 0) == pid && WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM;
}

class ModelServerStart : public ::testing::Test {
 protected:
  BridgeReply start() { return bridge.call("start_ollama", nullptr); }
  void register_commands() { register_model_server_commands(bridge, state, fake.config()); }

  FakeOllama fake;
  OllamaProcess state;
  Bridge bridge;
};

TEST_F(ModelServerStart, ASecondStartWhileOneIsInProgressWaitsForItAndSpawnsNothing) {
  fake.config().start_wait_rounds = 1000;
  register_commands();
  BridgeReply first, second;
  std::thread a([&] { first = start(); });
  // The first start has spawned its server and waits for the port.
  ASSERT_TRUE(wait_until([&] { return fake.served_pids().size() == 1; }));
  std::thread b([&] { second = start(); });
  ASSERT_TRUE(wait_until([&] { return state.starting.waiting() == 1; }));
  fake.port().listen();
  a.join();
  b.join();
  EXPECT_TRUE(first.ok) << first.error;
  EXPECT_TRUE(second.ok) << second.error;
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"[serve]"});

  pid_t pid = fake.served_pids().at(0);
  close_model_server(state);
  EXPECT_TRUE(ended_by_sigterm(pid));
}

TEST(SingleFlight, ACallerThatJoinsGetsTheSameRejectionAndARunLaterStartsAnew) {
  SingleFlight flight;
  std::mutex gate;
  std::unique_lock<std::mutex> closed(gate);
  std::atomic<int> runs = 0;
  auto work = [&]() -> Json {
    ++runs;
    std::lock_guard<std::mutex> pass(gate);  // held until the second caller has joined
    throw CommandError("Failed to start Ollama: Permission denied");
  };
  std::string first, second;
  auto call = [&](std::string& out) {
    try {
      flight.run(work);
    } catch (const CommandError& e) {
      out = e.what();
    }
  };
  std::thread a([&] { call(first); });
  ASSERT_TRUE(wait_until([&] { return runs == 1; }));
  std::thread b([&] { call(second); });
  ASSERT_TRUE(wait_until([&] { return flight.waiting() == 1; }));
  closed.unlock();
  a.join();
  b.join();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(first, "Failed to start Ollama: Permission denied");
  EXPECT_EQ(second, first);
  EXPECT_EQ(flight.run([] { return Json("again"); }), "again");
}

// Every way of stopping, after two starts that each gave up waiting (the first server replaced by
// the second): the held server ends by SIGTERM and nothing is held after, and the replaced server
// ends too. Stopping again then does nothing.
TEST(ModelServerStop, EachWayEndsTheServersItShould) {
  const struct {
    const char* name;
    std::function<void(Bridge&, OllamaProcess&)> stop;
    bool ends_replaced;
  } ways[] = {
      {"stop_started_server", [](Bridge&, OllamaProcess& state) { stop_started_server(state); }, true},
      {"close_model_server", [](Bridge&, OllamaProcess& state) { close_model_server(state); }, true},
  };
  for (const auto& way : ways) {
    FakeOllama fake;
    OllamaProcess state;
    Bridge bridge;
    register_model_server_commands(bridge, state, fake.config());
    const std::string gave_up = start_gave_up_message(fake.config());
    EXPECT_EQ(bridge.call("start_ollama", nullptr).error, gave_up) << way.name;
    EXPECT_EQ(bridge.call("start_ollama", nullptr).error, gave_up) << way.name;
    ASSERT_TRUE(wait_until([&] { return fake.served_pids().size() == 2; })) << way.name;
    pid_t held = 0;
    {
      std::lock_guard<std::mutex> hold(state.lock);
      ASSERT_TRUE(state.child.has_value()) << way.name;
      held = state.child->pid;
    }
    std::vector<pid_t> servers = fake.served_pids();
    pid_t replaced = servers[0] == held ? servers[1] : servers[0];

    way.stop(bridge, state);
    {
      std::lock_guard<std::mutex> hold(state.lock);
      EXPECT_FALSE(state.child.has_value()) << way.name;
    }
    EXPECT_TRUE(ended_by_sigterm(held)) << way.name;
    if (way.ends_replaced) {
      EXPECT_TRUE(ended_by_sigterm(replaced)) << way.name;
    } else {
      EXPECT_TRUE(still_running(replaced)) << way.name;
    }
    way.stop(bridge, state);  // nothing left to stop
  }
}

TEST_F(ModelServerStart, AStartThatSpawnsAfterTheCloseHookStopsItsOwnServer) {
  register_commands();
  close_model_server(state);
  EXPECT_EQ(start().error, "Failed to start Ollama: the program is closing.");
  std::vector<pid_t> spawned;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    EXPECT_FALSE(state.child.has_value());
    spawned.assign(state.released.begin(), state.released.end());
  }
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_TRUE(ended_by_sigterm(spawned[0]));
}

}  // namespace
}  // namespace vlt
