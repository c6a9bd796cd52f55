// Closing the window stops the model server the shell started, and only that one.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "display_fixture.h"
#include "model_server.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Runs a fake server program through the commands the page calls. state_ goes to those commands,
// to the window's close hook and to TearDown, and the tests read its child to tell whether the
// shell holds a server.
class CloseRequestTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    port_ = free_loopback_port();
    // The fake program: a script named ollama that runs the test helper on our port.
    fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    program_ = bin / "ollama";
    // The stream is a temporary, so the script is flushed and closed by the end of the statement,
    // before anything runs it. Its exec replaces the shell, so the process id seen by whoever
    // started the script is the server's own and a kill reaches it directly.
    std::ofstream(program_) << "#!/bin/sh\nVLT_FAKE_PORT=" << port_ << " exec '"
                            << VLT_FAKE_MODEL_SERVER << "' \"$@\"\n";
    fs::permissions(program_, fs::perms::owner_all);
    config_.port = static_cast<std::uint16_t>(port_);
    config_.candidate_paths = {program_.string()};
    config_.search_path = bin.string();
    config_.start_wait_interval = std::chrono::milliseconds(50);
    config_.start_wait_rounds = 400;
    register_model_server_commands(*bridge_, state_, config_);
  }
  void TearDown() override {
    // The value -1 means no fork was made; passing it to kill would signal every process this user
    // may signal.
    if (outside_pid_ > 0) {
      kill(outside_pid_, SIGKILL);
      waitpid(outside_pid_, nullptr, 0);
    }
    stop_started_server(state_);
    DisplayTest::TearDown();
  }
  void open() {
    open_window(bridge_, [this] { stop_started_server(state_); });
  }

  int port_ = 0;
  fs::path program_;
  ModelServerConfig config_;
  OllamaProcess state_;
  std::shared_ptr<Bridge> bridge_ = std::make_shared<Bridge>();
  pid_t outside_pid_ = -1;
};

TEST_F(CloseRequestTest, ServerStartedByTheShellEndsWithTheWindow) {
  open();
  JsOutcome start = js("return await vltDesktop.invoke('start_ollama', {});");
  ASSERT_TRUE(start.ok) << start.error;
  ASSERT_EQ(start.json, "null");
  ASSERT_TRUE(port_open(port_));
  {
    // Scoped so that the lock is released before close_window() runs the hook that works on the
    // same state.
    std::lock_guard lock(state_.lock);
    ASSERT_TRUE(state_.child.has_value());
  }
  close_window();
  {
    std::lock_guard lock(state_.lock);
    EXPECT_FALSE(state_.child.has_value());
  }
  EXPECT_TRUE(wait_until([&] { return !port_open(port_); })) << "the started server kept running";
}

TEST_F(CloseRequestTest, ServerThatWasAlreadyRunningIsLeftAlone) {
  // Taken before the fork so the child can compare it with getppid(): a parent that died before
  // prctl took effect would send no death signal.
  pid_t test_pid = getpid();
  outside_pid_ = fork();
  ASSERT_GE(outside_pid_, 0);
  if (outside_pid_ == 0) {
    // Dies with the test, even when the test crashes before its TearDown.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test_pid) _exit(126);
    execl(program_.c_str(), program_.c_str(), "serve", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(wait_until([&] { return port_open(port_); }));
  open();
  JsOutcome start = js("return await vltDesktop.invoke('start_ollama', {});");
  ASSERT_TRUE(start.ok) << start.error;
  EXPECT_EQ(start.json, "null");
  close_window();
  {
    std::lock_guard lock(state_.lock);
    EXPECT_FALSE(state_.child.has_value());
  }
  // With WNOHANG, 0 means the child has not ended; its process id would mean it had.
  EXPECT_EQ(waitpid(outside_pid_, nullptr, WNOHANG), 0) << "the outside server was stopped";
  EXPECT_TRUE(port_open(port_));
}

}  // namespace
}  // namespace vlt::test
