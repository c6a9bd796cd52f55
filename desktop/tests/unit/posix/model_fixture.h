// Test helpers for the model-server commands: a temporary folder holding the fake `ollama` program,
// and a loopback port that stays refused until the test opens it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model_server.h"

namespace vlt::test {

namespace fs = std::filesystem;

// Polls `done` until it holds or `limit` passes; a condition wait, not a fixed delay.
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vlt-model-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A TCP socket bound to an ephemeral loopback port. Connections are refused until listen().
class LoopbackPort {
 public:
  LoopbackPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("cannot bind a loopback port");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~LoopbackPort() { ::close(fd_); }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  std::uint16_t port() const { return port_; }
  void listen() {
    if (::listen(fd_, 64) != 0) throw std::runtime_error("listen failed");
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// A folder with `ollama` linked to the fake program, a refused port and quick waits. Server
// processes the fake started are killed and reaped when the test ends, whatever happened.
class FakeOllama {
 public:
  FakeOllama() {
    fs::create_symlink(fs::path(VLT_TEST_DATA_DIR) / "fake-ollama", dir_ / "ollama");
    config_.port = port_.port();
    config_.probe_limit = std::chrono::milliseconds(300);
    config_.start_wait_rounds = 3;
    config_.start_wait_interval = std::chrono::milliseconds(10);
    config_.candidate_paths = {};
    config_.search_path = dir_.path().string();
  }
  ~FakeOllama() {
    for (pid_t pid : served_pids()) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  ModelServerConfig& config() { return config_; }
  LoopbackPort& port() { return port_; }
  fs::path program() const { return dir_ / "ollama"; }
  const TempDir& dir() const { return dir_; }

  // Argument lines of every run so far, e.g. "[pull][llama3]".
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(dir_ / "calls.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void set_stdout(const std::string& bytes) { write_file(dir_ / "stdout", bytes); }
  void set_stderr(const std::string& bytes) { write_file(dir_ / "stderr", bytes); }
  void set_status(int status) { write_file(dir_ / "status", std::to_string(status)); }

  // Process ids of the "serve" runs that have started so far.
  std::vector<pid_t> served_pids() const {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind("served.", 0) == 0) pids.push_back(std::stoi(name.substr(7)));
    }
    return pids;
  }

 private:
  TempDir dir_;
  LoopbackPort port_;
  ModelServerConfig config_;
};

// Whether `pid` is our child and still running (an ended, unreaped child counts as ended).
inline bool still_running(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

}  // namespace vlt::test
