#include "bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vlt {
namespace {

// Builds a fresh bridge for each test, so registrations in one test cannot affect another. "echo"
// returns its arguments unchanged, which makes visible what the bridge handed to the handler.
Bridge make_bridge() {
  Bridge bridge;
  bridge.add("echo", [](const Json& args) { return args; });
  // The return type is spelled out here and on the crash handlers because a lambda that only
  // throws would be deduced to return void and could not serve as a handler returning Json.
  bridge.add("refuse", [](const Json&) -> Json { throw CommandError("Failed to refuse: because."); });
  bridge.add("crash", [](const Json&) -> Json { throw std::runtime_error("disk on fire"); });
  // This message already ends in a full stop. The expected reply has just one, whereas "disk on
  // fire" gets one added.
  bridge.add("crash_dot", [](const Json&) -> Json { throw std::out_of_range("index 7 is out of range."); });
  // An int is not a std::exception and has no message to quote, so the reply can only say that the
  // command failed.
  bridge.add("crash_odd", [](const Json&) -> Json { throw 42; });
  bridge.add("needs_model", [](const Json& args) {
    return Json(require_string_arg(args, "model", "needs_model"));
  });
  return bridge;
}

TEST(Bridge, AnswersOrRejectsEveryCall) {
  static const struct {
    const char* command;
    Json args;
    bool ok;
    Json value;
    const char* error;
    ErrorCode code = ErrorCode::failed;  // when !ok
  } cases[] = {
      {"echo", Json{{"a", 1}}, true, Json{{"a", 1}}, ""},
      {"echo", nullptr, true, Json::object(), ""},
      {"foo", nullptr, false, nullptr, "Unknown command `foo`.", ErrorCode::unknown_command},
      {"", Json::object(), false, nullptr, "Unknown command ``.", ErrorCode::unknown_command},
      {"refuse", nullptr, false, nullptr, "Failed to refuse: because.", ErrorCode::failed},
      {"crash", nullptr, false, nullptr, "Command `crash` failed: disk on fire.", ErrorCode::failed},
      {"crash_dot", nullptr, false, nullptr, "Command `crash_dot` failed: index 7 is out of range.", ErrorCode::failed},
      {"crash_odd", nullptr, false, nullptr, "Command `crash_odd` failed.", ErrorCode::failed},
      {"echo", Json::array({1}), false, nullptr, "invalid args for command `echo`: expected an object, found array", ErrorCode::invalid_args},
      {"echo", "text", false, nullptr, "invalid args for command `echo`: expected an object, found string", ErrorCode::invalid_args},
      {"needs_model", Json{{"model", "llama3"}}, true, "llama3", ""},
      {"needs_model", Json::object(), false, nullptr,
       "invalid args `model` for command `needs_model`: missing required key model", ErrorCode::invalid_args},
      {"needs_model", nullptr, false, nullptr,
       "invalid args `model` for command `needs_model`: missing required key model", ErrorCode::invalid_args},
      {"needs_model", Json{{"model", 3}}, false, nullptr,
       "invalid args `model` for command `needs_model`: expected a string, found number", ErrorCode::invalid_args},
      {"needs_model", Json{{"model", nullptr}}, false, nullptr,
       "invalid args `model` for command `needs_model`: expected a string, found null", ErrorCode::invalid_args},
      {"needs_model", Json{{"model", Json::array()}}, false, nullptr,
       "invalid args `model` for command `needs_model`: expected a string, found array", ErrorCode::invalid_args},
      {"needs_model", Json{{"model", true}}, false, nullptr,
       "invalid args `model` for command `needs_model`: expected a string, found boolean", ErrorCode::invalid_args},
      {"needs_model", Json{{"model", Json{{"x", 1}}}}, false, nullptr,
       "invalid args `model` for command `needs_model`: expected a string, found object", ErrorCode::invalid_args},
      {"needs_model", Json{{"name", "llama3"}}, false, nullptr,
       "invalid args `model` for command `needs_model`: missing required key model", ErrorCode::invalid_args},
  };
  Bridge bridge = make_bridge();
  for (const auto& c : cases) {
    std::string label = std::string(c.command) + " " + c.args.dump();
    BridgeReply reply;
    ASSERT_NO_THROW(reply = bridge.call(c.command, c.args)) << label;
    EXPECT_EQ(reply.ok, c.ok) << label;
    if (c.ok) {
      EXPECT_EQ(reply.value, c.value) << label;
      EXPECT_EQ(reply.error, "") << label;
    } else {
      EXPECT_EQ(reply.error, c.error) << label;
      EXPECT_EQ(reply.code, c.code) << label;
    }
  }
}

// A refused registration must leave the bridge as it was: an empty handler leaves no name behind,
// and a second "echo", which would return null, does not replace the first.
TEST(Bridge, RefusesDuplicateAndEmptyRegistrations) {
  Bridge bridge = make_bridge();
  EXPECT_THROW(bridge.add("echo", [](const Json&) { return Json(); }), std::invalid_argument);
  EXPECT_THROW(bridge.add("nothing", Bridge::Handler()), std::invalid_argument);
  EXPECT_FALSE(bridge.has("nothing"));
  // The first registration still answers.
  EXPECT_EQ(bridge.call("echo", Json{{"x", true}}).value, (Json{{"x", true}}));
}

TEST(Bridge, CallsFromSeveralThreadsEachGetTheirOwnAnswer) {
  Bridge bridge = make_bridge();
  // Sized before the threads start, so each one writes to its own element and the vector never
  // reallocates under them. No lock is needed for the replies.
  std::vector<BridgeReply> replies(8);
  std::vector<std::thread> workers;
  for (int i = 0; i < 8; ++i) {
    // i is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because the threads are joined before those locals go away.
    workers.emplace_back([&, i] {
      // Odd numbers fail and even ones succeed, so four throwing calls run alongside four echoes,
      // and each echo carries its own number to expose a mixed-up reply.
      replies[i] = i % 2 ? bridge.call("crash", nullptr) : bridge.call("echo", Json{{"n", i}});
    });
  }
  for (auto& w : workers) w.join();
  for (int i = 0; i < 8; ++i) {
    if (i % 2) {
      EXPECT_EQ(replies[i].error, "Command `crash` failed: disk on fire.");
    } else {
      EXPECT_EQ(replies[i].value, (Json{{"n", i}}));
    }
  }
}

}  // namespace
}  // namespace vlt
