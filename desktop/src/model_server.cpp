#include "model_server.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <memory>
#include <thread>
#include <utility>

#include "model_listing.h"
#include "process.h"
#include "tcp_probe.h"

namespace vlt {
namespace {

// Releases given-up servers that have ended; the check never blocks, so the lock may be held.
void reap_released(OllamaProcess& state) {
  std::lock_guard<std::mutex> hold(state.lock);
  std::erase_if(state.released, [](ProcessId pid) { return reap_if_ended(pid); });
}

// After a spawn: when the program is closing, the close hook may already have run, so the new
// server is stopped here.
bool stop_if_closing(OllamaProcess& state) {
  {
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.closing) return false;
  }
  stop_started_server(state);
  return true;
}

// The program run for listing, searched on the program path (not the located path).
std::optional<std::string> find_program(const ModelServerConfig& config) {
  return find_in_path(config.program, program_search_path(config));
}

std::vector<std::string> list_models(const ModelServerConfig& config) {
  auto program = find_program(config);
  if (!program) throw CommandError("Failed to list models: " + reason_text(not_found_error()));
  RunResult run = run_captured(*program, {"list"});
  if (run.error != 0) throw CommandError("Failed to list models: " + reason_text(run.error));
  if (!run.status.success()) throw CommandError("ollama list failed: " + decode_utf8_lossy(run.err));
  return parse_model_listing(decode_utf8_lossy(run.out));
}

Json check(OllamaProcess& state, const ModelServerConfig& config) {
  reap_released(state);
  bool installed = locate_ollama(config).has_value();
  bool running = probe_server(config);
  std::vector<std::string> models;
  if (running) {
    try {
      models = list_models(config);
    } catch (const CommandError&) {
      // A failed listing reads as no models; the check itself never fails.
    }
  }
  return Json{{"installed", installed}, {"running", running}, {"models", models}};
}

Json start(OllamaProcess& state, const ModelServerConfig& config) {
  reap_released(state);
  if (probe_server(config)) return nullptr;  // already running: start nothing, record nothing
  auto path = locate_ollama(config);
  if (!path) throw CommandError(std::string(kOllamaNotFound));
  Started child = start_process(*path, {"serve"}, {Stdio::inherit, Stdio::null, Stdio::null});
  if (child.error != 0) throw CommandError("Failed to start Ollama: " + reason_text(child.error));
  {
    std::lock_guard<std::mutex> hold(state.lock);
    // An earlier server is only let go, not stopped.
    if (state.child) state.released.push_back(state.child->pid);
    state.child = ChildHandle{child.pid};
  }
  if (stop_if_closing(state)) throw CommandError("Failed to start Ollama: the program is closing.");
  for (int round = 0; round < config.start_wait_rounds; ++round) {
    std::this_thread::sleep_for(config.start_wait_interval);
    if (probe_server(config)) return nullptr;
  }
  throw CommandError(start_gave_up_message(config));
}

// "30 seconds", "1 second", "2.5 seconds", "250 milliseconds".
std::string wait_text(std::chrono::milliseconds wait) {
  std::int64_t ms = wait.count();
  if (ms < 1000) return std::to_string(ms) + (ms == 1 ? " millisecond" : " milliseconds");
  std::string text = std::to_string(ms / 1000);
  if (std::int64_t rest = ms % 1000; rest != 0) {
    std::string decimals = std::to_string(rest + 1000).substr(1);  // three digits, leading zeros kept
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += "." + decimals;
  }
  return text + (ms == 1000 ? " second" : " seconds");
}

}  // namespace

bool probe_server(const ModelServerConfig& config) {
  return tcp_port_open(config.host, config.port, config.probe_limit);
}

std::string program_search_path(const ModelServerConfig& config) {
  return config.search_path ? *config.search_path : environment_search_path();
}

std::optional<std::string> locate_ollama(const ModelServerConfig& config) {
  for (const auto& candidate : config.candidate_paths) {
    // A relative path would name a file in the working folder.
    std::filesystem::path path(candidate);
    std::error_code ignored;
    if (path.is_absolute() && std::filesystem::exists(path, ignored)) return candidate;
  }
  return find_in_path(config.program, program_search_path(config));
}

std::string start_gave_up_message(const ModelServerConfig& config) {
  return "Ollama started but did not respond after " +
         wait_text(config.start_wait_rounds * config.start_wait_interval) + ".";
}

void register_model_server_commands(Bridge& bridge, OllamaProcess& state,
                                    const ModelServerConfig& config) {
  // The handlers keep their own copy, so a temporary configuration is fine.
  auto cfg = std::make_shared<const ModelServerConfig>(config);
  bridge.add("check_ollama", [&state, cfg](const Json&) { return check(state, *cfg); });
  bridge.add("start_ollama", [&state, cfg](const Json&) {
    return state.starting.run([&] { return start(state, *cfg); });
  });
  bridge.add("list_ollama_models", [cfg](const Json&) { return Json(list_models(*cfg)); });
}

void stop_started_server(OllamaProcess& state) {
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.child) state.released.push_back(std::exchange(state.child, std::nullopt)->pid);
  // What is left after reaping is still running and still our child, so its id names no one else.
  std::erase_if(state.released, [](ProcessId pid) { return reap_if_ended(pid); });
  for (ProcessId pid : state.released) terminate_process(pid);  // failure ignored; never waits
}

void close_model_server(OllamaProcess& state) {
  {
    std::lock_guard<std::mutex> hold(state.lock);
    state.closing = true;
  }
  stop_started_server(state);
}

}  // namespace vlt
