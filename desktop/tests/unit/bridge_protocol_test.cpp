// The bridge's protocol as every platform runs it: which messages are the page's, how each call is
// answered (exactly once, with a code), and that others are never answered.
#include "bridge_endpoint.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vlt {
namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
constexpr const char* kPage = "veltrano://localhost/index.html";

// A stand-in for the window's thread: work handed to it waits until the test runs it.
class WindowThread {
 public:
  void post(std::function<void()> work) {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(std::move(work));
    arrived_.notify_all();
  }
  // Runs work as it arrives until `done` holds, or fails after a few seconds.
  bool run_until(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> hold(lock_);
    while (!done()) {
      if (queue_.empty() && !arrived_.wait_for(hold, std::chrono::seconds(10), [&] { return !queue_.empty(); })) {
        return false;
      }
      std::vector<std::function<void()>> now;
      now.swap(queue_);
      hold.unlock();
      for (auto& work : now) work();
      hold.lock();
    }
    return true;
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<std::function<void()>> queue_;
};

std::shared_ptr<Bridge> test_bridge() {
  auto bridge = std::make_shared<Bridge>();
  bridge->add("echo", [](const Json& args) { return args; });
  bridge->add("refuse", [](const Json&) -> Json { throw CommandError("Failed to refuse: because."); });
  bridge->add("locked", [](const Json&) -> Json {
    throw CommandError("No keyring is available: the keyring is locked.", ErrorCode::no_keyring);
  });
  bridge->add("crash", [](const Json&) -> Json { throw std::runtime_error("disk on fire"); });
  bridge->add("needs_model", [](const Json& args) { return Json(require_string_arg(args, "model", "needs_model")); });
  return bridge;
}

std::string message(Json id, Json command, Json args, std::string token = kToken) {
  Json m{{"token", token}, {"id", id}, {"command", command}};
  if (!args.is_discarded()) m["args"] = args;
  return m.dump();
}
const Json kLeftOut(Json::value_t::discarded);

TEST(BridgeProtocol, EveryCallOfThePageIsAnsweredOnceAndOthersNever) {
  static const struct {
    const char* name;
    std::string sender;
    std::string json;
    Json answer;  // null: never answered
  } cases[] = {
      {"a result", kPage, message(1, "echo", Json{{"a", Json::array({1, "x"})}}),
       Json{{"id", 1}, {"ok", true}, {"value", {{"a", Json::array({1, "x"})}}}}},
      {"args left out", "veltrano://localhost/v/2.4.25/stable/", message(2, "echo", kLeftOut),
       Json{{"id", 2}, {"ok", true}, {"value", Json::object()}}},
      {"args null", kPage, message(3, "echo", nullptr), Json{{"id", 3}, {"ok", true}, {"value", Json::object()}}},
      {"unknown command", kPage, message(4, "no_such_command", Json::object()),
       Json{{"id", 4}, {"ok", false}, {"error", "Unknown command `no_such_command`."}, {"code", "unknown_command"}}},
      {"args as JSON text", kPage, message(5, "echo", "{\"a\":1}"),
       Json{{"id", 5}, {"ok", false}, {"error", "invalid args for command `echo`: expected an object, found string"},
            {"code", "invalid_args"}}},
      {"args an array", kPage, message(6, "echo", Json::array({1})),
       Json{{"id", 6}, {"ok", false}, {"error", "invalid args for command `echo`: expected an object, found array"},
            {"code", "invalid_args"}}},
      {"an argument of the wrong type", kPage, message(7, "needs_model", Json{{"model", 7}}),
       Json{{"id", 7}, {"ok", false},
            {"error", "invalid args `model` for command `needs_model`: expected a string, found number"},
            {"code", "invalid_args"}}},
      {"a handler that refuses", kPage, message(8, "refuse", nullptr),
       Json{{"id", 8}, {"ok", false}, {"error", "Failed to refuse: because."}, {"code", "failed"}}},
      {"a handler that throws", kPage, message(9, "crash", nullptr),
       Json{{"id", 9}, {"ok", false}, {"error", "Command `crash` failed: disk on fire."}, {"code", "failed"}}},
      {"no keyring", kPage, message(10, "locked", nullptr),
       Json{{"id", 10}, {"ok", false}, {"error", "No keyring is available: the keyring is locked."},
            {"code", "no_keyring"}}},
      {"no command name", kPage, Json{{"token", kToken}, {"id", 11}}.dump(),
       Json{{"id", 11}, {"ok", false}, {"error", std::string(kNoNameText)}, {"code", "invalid_message"}}},
      {"an empty command name", kPage, message(12, "", nullptr),
       Json{{"id", 12}, {"ok", false}, {"error", std::string(kNoNameText)}, {"code", "invalid_message"}}},
      {"a name that is not text", kPage, message(13, 7, nullptr),
       Json{{"id", 13}, {"ok", false}, {"error", std::string(kNoNameText)}, {"code", "invalid_message"}}},
      // Never answered: not the page, or no call an answer could settle.
      {"another origin", "https://example.com/", message(20, "echo", nullptr), nullptr},
      {"a look-alike origin", "veltrano://localhost.example.com/", message(21, "echo", nullptr), nullptr},
      {"another port", "veltrano://localhost:8080/", message(22, "echo", nullptr), nullptr},
      {"about:blank", "about:blank", message(23, "echo", nullptr), nullptr},
      {"a wrong token", kPage, message(24, "echo", nullptr, std::string(kToken).replace(0, 1, "f")), nullptr},
      {"a token cut short", kPage, message(25, "echo", nullptr, std::string(kToken).substr(1)), nullptr},
      {"no token", kPage, Json{{"id", 26}, {"command", "echo"}}.dump(), nullptr},
      {"a token that is not text", kPage, Json{{"token", 1}, {"id", 27}, {"command", "echo"}}.dump(), nullptr},
      {"no id", kPage, Json{{"token", kToken}, {"command", "echo"}}.dump(), nullptr},
      {"a negative id", kPage, message(-1, "echo", nullptr), nullptr},
      {"an id that is text", kPage, message("1", "echo", nullptr), nullptr},
      {"not an object", kPage, Json("just text").dump(), nullptr},
      {"not JSON", kPage, "{\"token\":", nullptr},
  };
  WindowThread window;
  std::vector<std::string> settled;
  BridgeEndpoint endpoint(
      test_bridge(), kToken, [&](std::function<void()> work) { window.post(std::move(work)); },
      [&](const std::string& command, bool ok) { settled.push_back(command + (ok ? " ok" : " failed")); });
  std::map<std::string, std::vector<Json>> answers;
  std::size_t expected = 0;
  for (const auto& c : cases) {
    bool taken = endpoint.receive(c.sender, c.json,
                                  [&, name = c.name](const std::string& json) { answers[name].push_back(Json::parse(json)); });
    EXPECT_EQ(taken, !c.answer.is_null()) << c.name;
    if (!c.answer.is_null()) ++expected;
  }
  ASSERT_TRUE(window.run_until([&] { return settled.size() >= expected; })) << settled.size() << " of " << expected;
  for (const auto& c : cases) {
    const auto& got = answers[c.name];
    if (c.answer.is_null()) {
      EXPECT_TRUE(got.empty()) << c.name << " was answered: " << got[0].dump();
    } else {
      ASSERT_EQ(got.size(), 1u) << c.name;
      EXPECT_EQ(got[0], c.answer) << c.name;
    }
  }
  EXPECT_EQ(settled.size(), expected);
}

TEST(BridgeProtocol, ACommandRunsOffTheCallersThreadAndAnswersOnTheWindowsThread) {
  WindowThread window;
  std::thread::id ran_on, answered_on;
  auto bridge = std::make_shared<Bridge>();
  bridge->add("where", [&](const Json&) {
    ran_on = std::this_thread::get_id();
    return Json(nullptr);
  });
  BridgeEndpoint endpoint(bridge, kToken, [&](std::function<void()> work) { window.post(std::move(work)); });
  bool answered = false;
  ASSERT_TRUE(endpoint.receive(kPage, message(1, "where", nullptr), [&](const std::string&) {
    answered_on = std::this_thread::get_id();
    answered = true;
  }));
  EXPECT_FALSE(answered) << "answered before the command ran";
  ASSERT_TRUE(window.run_until([&] { return answered; }));
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_EQ(answered_on, std::this_thread::get_id());
}

TEST(BridgeProtocol, ThePageScriptCarriesItsTokenAndThePlatformsPostPart) {
  std::string script = bridge_page_script(kToken, "(settle) => null");
  EXPECT_NE(script.find(std::string("const token = '") + kToken + "';"), std::string::npos);
  EXPECT_NE(script.find("const connect = (settle) => null;"), std::string::npos);
  EXPECT_EQ(script.find("@VLT_"), std::string::npos);
}

}  // namespace
}  // namespace vlt
