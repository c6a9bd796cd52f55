// The page script reaches vlt::Bridge through the injected globals; every call settles exactly once,
// a rejection as an Error with the shell's sentence and its code.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "display_fixture.h"
#include "model_server.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

// Lets a command block on the worker until the test opens it.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false, entered = false, left = false;
  void wait() {
    std::unique_lock lock(m);
    entered = true;
    cv.notify_all();
    cv.wait(lock, [&] { return open; });
    left = true;
  }
  void release() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
  bool has_entered() {
    std::lock_guard lock(m);
    return entered;
  }
  bool has_left() {
    std::lock_guard lock(m);
    return left;
  }
};

std::shared_ptr<Bridge> test_bridge(Gate* gate = nullptr) {
  auto bridge = std::make_shared<Bridge>();
  bridge->add("echo", [](const Json& args) { return args; });
  bridge->add("fail", [](const Json&) -> Json { throw CommandError("Failed to frobnicate: disk full"); });
  bridge->add("crash", [](const Json&) -> Json { throw std::runtime_error("boom"); });
  if (gate) bridge->add("held", [gate](const Json&) -> Json {
      gate->wait();
      return "released";
    });
  return bridge;
}

class BridgeLinkTest : public DisplayTest {};

TEST_F(BridgeLinkTest, GlobalsExistInTheTopFrameOnly) {
  open_window(test_bridge());
  JsOutcome run = js(R"(
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    return { ipc: typeof window.__VLT_IPC__, invoke: typeof window.vltDesktop?.invoke,
             frameInvoke: typeof frame.contentWindow.vltDesktop };)");
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(Json::parse(run.json),
            Json({{"ipc", "undefined"}, {"invoke", "function"}, {"frameInvoke", "undefined"}}));
}

TEST_F(BridgeLinkTest, CallsSettleWithResultOrRejectionText) {
  auto bridge = test_bridge();
  open_window(bridge);
  static const struct {
    const char* call;
    bool ok;
    Json expected;
    const char* code;  // of a rejection
  } cases[] = {
      {"vltDesktop.invoke('echo', { a: [1, 'x', null], b: { c: true } })", true,
       Json::parse(R"({"a":[1,"x",null],"b":{"c":true}})"), ""},
      {"window.vltDesktop.invoke('echo', { n: 2 })", true, Json::parse(R"({"n":2})"), ""},
      {"vltDesktop.invoke('echo')", true, Json::object(), ""},
      {"vltDesktop.invoke('fail', {})", false, "Failed to frobnicate: disk full", "failed"},
      {"vltDesktop.invoke('no_such_command', {})", false,
       bridge->call("no_such_command", Json::object()).error, "unknown_command"},
      {"vltDesktop.invoke('crash', {})", false, bridge->call("crash", Json::object()).error, "failed"},
      {"vltDesktop.invoke('echo', [1, 2])", false, bridge->call("echo", Json::array({1, 2})).error, "invalid_args"},
      {"vltDesktop.invoke('echo', '{}')", false, bridge->call("echo", "{}").error, "invalid_args"},
  };
  for (const auto& c : cases) {
    // A settled promise reports which way it went; a rejection must be an Error with a code.
    JsOutcome run = js(std::string("try { return { ok: true, value: await ") + c.call +
                       " }; } catch (e) { return { ok: false, error: e instanceof Error, value: e.message, code: e.code }; }");
    ASSERT_TRUE(run.ok) << c.call << ": " << run.error;
    Json got = Json::parse(run.json);
    EXPECT_EQ(got["ok"], c.ok) << c.call << " -> " << run.json;
    EXPECT_EQ(got["value"], c.expected) << c.call;
    if (!c.ok) {
      EXPECT_EQ(got["error"], true) << c.call;
      EXPECT_EQ(got["code"], c.code) << c.call;
    }
  }
}

TEST_F(BridgeLinkTest, ArgumentsTravelAsJson) {
  int calls = 0;
  auto bridge = std::make_shared<Bridge>();
  bridge->add("echo", [&calls](const Json& args) {
    ++calls;
    return args;
  });
  open_window(bridge);
  static const struct {
    const char* args;
    bool ok;
    Json value;  // the result; for a rejection only its kind is checked
  } cases[] = {
      {"{ keep: 1, callback: () => 1 }", true, Json({{"keep", 1}})},  // as JSON.stringify drops it
      {"{ at: new Date(0) }", true, Json({{"at", "1970-01-01T00:00:00.000Z"}})},
      {"{ n: 10n }", false, nullptr},
      {"(() => { const o = {}; o.self = o; return o; })()", false, nullptr},
  };
  int expected_calls = 0;
  for (const auto& c : cases) {
    JsOutcome run = js(std::string("try { return { ok: true, value: await vltDesktop.invoke('echo', ") +
                       c.args + ") }; } catch (e) { return { ok: false, code: e.code, " +
                       "empty: String(e.message).length === 0 }; }");
    ASSERT_TRUE(run.ok) << c.args << ": " << run.error;
    Json got = Json::parse(run.json);
    EXPECT_EQ(got["ok"], c.ok) << c.args << " -> " << run.json;
    if (c.ok) {
      ++expected_calls;
      EXPECT_EQ(got["value"], c.value) << c.args;
    } else {
      EXPECT_EQ(got["code"], "invalid_args") << c.args;
      EXPECT_EQ(got["empty"], false) << c.args;
    }
  }
  EXPECT_EQ(calls, expected_calls) << "a rejected call still reached the command";
}

TEST_F(BridgeLinkTest, MessagesWithoutTheScriptsTokenAreRefused) {
  bool called = false;
  auto bridge = std::make_shared<Bridge>();
  bridge->add("echo", [&called](const Json& args) {
    called = true;
    return args;
  });
  open_window(bridge);
  JsOutcome run = js(R"(
    try { await window.webkit.messageHandlers.vlt.postMessage({ command: 'echo', args: {} });
          return 'answered'; } catch (e) { return e.message; })");
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(Json::parse(run.json), "Desktop commands are only available to the dashboard page.");
  EXPECT_FALSE(called);
}

TEST_F(BridgeLinkTest, CommandsRunOffTheWindowThread) {
  Gate gate;
  open_window(test_bridge(&gate));
  // The held command occupies a worker; the page and other commands keep going meanwhile.
  JsOutcome start = js("window.__held = vltDesktop.invoke('held', {}); return true;");
  ASSERT_TRUE(start.ok) << start.error;
  ASSERT_TRUE(wait_until([&] { return gate.has_entered(); }));
  JsOutcome other = js("return await vltDesktop.invoke('echo', { still: 'responsive' });");
  EXPECT_EQ(Json::parse(other.json), Json({{"still", "responsive"}}));
  gate.release();
  JsOutcome held = js("return await window.__held;");
  EXPECT_EQ(Json::parse(held.json), "released");
}

TEST_F(BridgeLinkTest, ReplyAfterTheWindowClosedTouchesNothing) {
  Gate gate;
  open_window(test_bridge(&gate));
  ASSERT_TRUE(js("vltDesktop.invoke('held', {}); return true;").ok);
  ASSERT_TRUE(wait_until([&] { return gate.has_entered(); }));
  close_window();
  window_.reset();
  // The worker finishes while this thread is outside the loop, as it is between two turns: the
  // reply must still wait for the loop instead of being answered from the worker.
  gate.release();
  while (!gate.has_left()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(wait_until([&] { return settled_ == 1; })) << "the late reply was never delivered";
  EXPECT_EQ(settled_elsewhere_, 0) << "the reply was answered off the window's thread";
}

TEST_F(BridgeLinkTest, ModelServerCommandsAnswerThroughThePage) {
  // Nothing installed, nothing listening: a closed port, no candidates, an empty search path.
  auto empty_dir = root_ / "empty-path";
  std::filesystem::create_directories(empty_dir);
  ModelServerConfig config;
  config.port = static_cast<std::uint16_t>(free_loopback_port());
  config.program = "ollama";
  config.candidate_paths = {};
  config.search_path = empty_dir.string();
  OllamaProcess state;
  auto bridge = std::make_shared<Bridge>();
  register_model_server_commands(*bridge, state, config);
  open_window(bridge);

  JsOutcome check = js("return await vltDesktop.invoke('check_ollama', {});");
  ASSERT_TRUE(check.ok) << check.error;
  EXPECT_EQ(Json::parse(check.json), Json::parse(R"({"installed":false,"running":false,"models":[]})"));

  static const struct {
    const char* call;
    Json rejection;
  } refused[] = {
      {"check_ollama', [7]", {{"code", "invalid_args"}, {"error", "invalid args for command `check_ollama`: expected an object, found array"}}},
      {"stop_ollama', {}", {{"code", "unknown_command"}, {"error", "Unknown command `stop_ollama`."}}},
  };
  for (const auto& c : refused) {
    JsOutcome run = js(std::string("try { await vltDesktop.invoke('") + c.call +
                       "); return 'resolved'; } catch (e) { return { code: e.code, error: e.message }; }");
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(Json::parse(run.json), c.rejection) << c.call;
  }
}

}  // namespace
}  // namespace vlt::test
