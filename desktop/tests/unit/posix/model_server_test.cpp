#include "model_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

#include "model_fixture.h"

namespace vlt {
namespace {

using test::FakeOllama;
using test::read_file;
using test::still_running;
using test::wait_until;

// In the expected names "llama3:latest" loses its tag and becomes "llama3", while "qwen2:7b" keeps
// its own. The heading row must not show up as a model.
constexpr const char* kListing =
    "NAME              ID              SIZE      MODIFIED\n"
    "llama3:latest     365c0bd3c000    4.7 GB    2 days ago\n"
    "qwen2:7b          dd314f039b9d    4.4 GB    3 weeks ago\n"
    "mistral:latest    2ae6f6dd7a3d    4.1 GB    5 weeks ago\n";

class ModelServer : public ::testing::Test {
 protected:
  // The commands copy the configuration, so each test adjusts fake.config() before its first call.
  Bridge& commands() {
    if (!registered) register_model_server_commands(bridge, state, fake.config());
    registered = true;
    return bridge;
  }
  BridgeReply call(const std::string& command, const Json& args = nullptr) {
    return commands().call(command, args);
  }
  // Copies the pid out under the state's lock, since commands on other threads may change the
  // child. Empty means that no server is held.
  std::optional<pid_t> held_pid() {
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.child) return std::nullopt;
    return static_cast<pid_t>(state.child->pid);
  }
  // Runs start_ollama while the fake opens the port as soon as it has been started.
  BridgeReply start_with_listener() {
    // 1000 rounds of 10 ms give the opener about ten seconds. This takes effect only if no command
    // has been called yet in the test.
    fake.config().start_wait_rounds = 1000;
    std::thread opener([this] {
      // The port opens only after a serve run has shown up; opened earlier, start would find a
      // running server and spawn nothing.
      if (wait_until([this] { return !fake.served_pids().empty(); })) fake.port().listen();
    });
    BridgeReply reply = call("start_ollama");
    opener.join();
    return reply;
  }

  // Members are destroyed in reverse order: the bridge goes before the state its commands use, and
  // `fake` goes last, killing and reaping the servers that are left.
  FakeOllama fake;
  OllamaProcess state;
  Bridge bridge;
  bool registered = false;
};

// The fixture waits 3 rounds of 10 ms, and the rejection says so.
constexpr const char* kGaveUp = "Ollama started but did not respond after 30 milliseconds.";

void expect_rejected(const BridgeReply& reply, const std::string& text) {
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, text);
}

void expect_null(const BridgeReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.error;
  EXPECT_TRUE(reply.value.is_null());
}

TEST_F(ModelServer, RegistersTheThreeCommands) {
  for (const char* name : {"check_ollama", "start_ollama", "list_ollama_models"}) {
    EXPECT_TRUE(commands().has(name)) << name;
  }
  // The page never stopped a server or pulled a model: the close hook stops what the shell started.
  for (const char* name : {"restart_ollama", "stop_ollama", "pull_ollama_model"}) {
    expect_rejected(call(name), std::string("Unknown command `") + name + "`.");
  }
}

TEST_F(ModelServer, CheckReportsInstalledRunningAndModels) {
  const struct {
    const char* name;
    bool installed, running, listing_fails;
    Json models;
    size_t runs;  // runs of the program: a check that is not running must not list
  } cases[] = {
      {"nothing installed, nothing running", false, false, false, Json::array(), 0},
      {"installed, not running", true, false, false, Json::array(), 0},
      {"running with models", true, true, false, Json{"llama3", "qwen2:7b", "mistral"}, 1},
      {"running but the listing fails", true, true, true, Json::array(), 1},
  };
  for (const auto& c : cases) {
    // Each case gets its own fake, bridge and state instead of the fixture's, so logged runs and
    // open ports don't carry over to the next row.
    FakeOllama f;
    if (c.running) f.port().listen();
    f.set_stdout(kListing);
    if (c.listing_fails) f.set_status(1);
    // Removes only the link in the temporary folder, not the fake program it points to.
    if (!c.installed) std::filesystem::remove(f.program());
    Bridge b;
    OllamaProcess s;
    register_model_server_commands(b, s, f.config());
    BridgeReply reply = b.call("check_ollama", nullptr);
    ASSERT_TRUE(reply.ok) << c.name;
    EXPECT_EQ(reply.value, (Json{{"installed", c.installed}, {"running", c.running}, {"models", c.models}}))
        << c.name;
    EXPECT_EQ(f.calls().size(), c.runs) << c.name;
    if (c.runs) {
      EXPECT_EQ(f.calls()[0], "[list]") << c.name;
    }
  }
}

TEST_F(ModelServer, StartWhenAlreadyRunningStartsAndRecordsNothing) {
  fake.port().listen();
  expect_null(call("start_ollama"));
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_FALSE(held_pid());
  // And the close hook leaves that server alone.
  stop_started_server(state);
  EXPECT_TRUE(probe_server(fake.config()));
}

TEST_F(ModelServer, StartWithoutAProgramRejectsWithTheInstallHint) {
  std::filesystem::remove(fake.program());
  expect_rejected(call("start_ollama"), std::string(kOllamaNotFound));
  EXPECT_FALSE(held_pid());
}

TEST_F(ModelServer, StartThatCannotExecRejectsAndLeavesTheStateEmpty) {
  auto blocked = fake.dir() / "blocked-ollama";
  test::write_file(blocked, "#!/bin/sh\n");  // exists, but is not executable
  // A fixed path only has to exist, so the lookup accepts this file and the failure comes later,
  // when it is executed.
  fake.config().candidate_paths = {blocked.string()};
  expect_rejected(call("start_ollama"), "Failed to start Ollama: Permission denied");
  EXPECT_FALSE(held_pid());
}

TEST_F(ModelServer, StartRunsServeWithOutputDiscardedAndWaitsForThePort) {
  expect_null(start_with_listener());
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"[serve]"});
  auto pid = held_pid();
  ASSERT_TRUE(pid);
  EXPECT_EQ(fake.served_pids(), std::vector<pid_t>{*pid});
  // Reads the link under /proc that names what a process has open at a descriptor, so the server's
  // streams can be compared by target.
  auto fd = [](pid_t p, int n) {
    return std::filesystem::read_symlink("/proc/" + std::to_string(p) + "/fd/" + std::to_string(n));
  };
  EXPECT_EQ(fd(*pid, 1), "/dev/null");
  EXPECT_EQ(fd(*pid, 2), "/dev/null");
  EXPECT_EQ(fd(*pid, 0), fd(::getpid(), 0));  // standard input is shared with the shell
}

TEST_F(ModelServer, SecondStartKeepsOnlyTheSecondHandleAndTheFirstKeepsRunning) {
  expect_rejected(call("start_ollama"), kGaveUp);
  auto first = held_pid();
  expect_rejected(call("start_ollama"), kGaveUp);
  auto second = held_pid();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(still_running(*first));
  EXPECT_TRUE(still_running(*second));
}

TEST_F(ModelServer, StoppedServerIsReapedByALaterCommand) {
  expect_rejected(call("start_ollama"), kGaveUp);
  pid_t pid = *held_pid();
  stop_started_server(state);
  // Wait for it to end without reaping it ourselves.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  call("check_ollama");
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ModelServer, ListAnswersTheNamesOrTheErrorOutput) {
  fake.set_stdout(kListing);
  BridgeReply reply = call("list_ollama_models");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, (Json{"llama3", "qwen2:7b", "mistral"}));
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"[list]"});

  fake.set_status(1);
  // The byte 0xFF cannot occur in UTF-8, so the reply carries the replacement character U+FFFD,
  // the bytes EF BF BD, in its place. The final newline is kept.
  fake.set_stderr("Error: could not connect to ollama app, is it running? \xFF\n");
  expect_rejected(call("list_ollama_models"),
                  "ollama list failed: Error: could not connect to ollama app, is it running? \xEF\xBF\xBD\n");
}

TEST_F(ModelServer, ListUsesTheSearchPathNotTheFixedPaths) {
  auto fixed = fake.dir() / "fixed-ollama";
  std::filesystem::copy_file(VLT_TEST_DATA_DIR "/fake-ollama", fixed);
  fake.config().candidate_paths = {fixed.string()};
  fake.config().search_path = (fake.dir() / "empty").string();
  expect_rejected(call("list_ollama_models"), "Failed to list models: No such file or directory");
  EXPECT_TRUE(fake.calls().empty());
}

}  // namespace
}  // namespace vlt
