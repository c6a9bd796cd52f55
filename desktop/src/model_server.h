// The local Ollama model server as bridge commands: check_ollama, start_ollama and
// list_ollama_models, and the state they share with the window's close hook, which stops the
// servers the shell started (the page has no stop of its own).
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.h"
#include "ollama_paths.h"
#include "process.h"
#include "single_flight.h"

namespace vlt {

// The lookup's failure text; it is also the rejection of start_ollama.
inline constexpr std::string_view kOllamaNotFound =
    "Ollama not found. Install from https://ollama.com";

// Everything fixed about the server, gathered so tests can point it at their own port, program and
// waits. The defaults are the product's values.
struct ModelServerConfig {
  std::string host = "127.0.0.1";
  std::uint16_t port = 11434;
  std::chrono::milliseconds probe_limit{300};
  int start_wait_rounds = 60;
  std::chrono::milliseconds start_wait_interval{500};
  std::string program = "ollama";
  std::vector<std::string> candidate_paths = default_ollama_paths();
  // The program search path; unset means the PATH of the environment at the time of the call.
  std::optional<std::string> search_path;
};

// A child process this shell started.
struct ChildHandle {
  ProcessId pid = kNoProcess;
};

// Application-wide: the server process start_ollama started last. The lock is held only to store or
// take out the handle, never across a wait, a sleep or a probe.
struct OllamaProcess {
  std::mutex lock;
  std::optional<ChildHandle> child;
  // Handles given up (replaced); released without blocking once they have ended.
  std::vector<ProcessId> released;
  // Set when the program closes: a start still in progress stops the server it has just spawned.
  bool closing = false;
  // Starts asked for while one is in progress wait for its outcome, so a double click never
  // spawns two servers.
  SingleFlight starting;
};

// Registers the three commands on `bridge`. `state` must outlive it; `config` is copied.
void register_model_server_commands(Bridge& bridge, OllamaProcess& state,
                                    const ModelServerConfig& config);

// Takes the started server out of `state` and asks it, and every other server start_ollama spawned
// that is still running (one a later start replaced), to terminate,
// without waiting and ignoring failure. A server the shell did not start is never touched.
void stop_started_server(OllamaProcess& state);

// The close hook's action: stop_started_server, and a start still in progress stops its server too.
void close_model_server(OllamaProcess& state);

// The pieces the commands are made of.
bool probe_server(const ModelServerConfig& config);                       // TCP connect succeeds
std::optional<std::string> locate_ollama(const ModelServerConfig& config);  // fixed paths, then PATH
std::string program_search_path(const ModelServerConfig& config);
// start_ollama's rejection once the wait is over; it names the configured wait, e.g. the default
// "Ollama started but did not respond after 30 seconds.".
std::string start_gave_up_message(const ModelServerConfig& config);

}  // namespace vlt
