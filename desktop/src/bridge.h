// The command bridge's registry: name -> handler(JSON args) -> JSON result, or a one-sentence error.
// Transport-free so it is tested without a window; the platform adapts it to the web view.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vlt {

using Json = nlohmann::json;

// Thrown by a handler to reject the call with exactly this sentence.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Either the command's result or its rejection text; every call yields exactly one.
struct BridgeReply {
  bool ok = false;
  Json value;         // when ok
  std::string error;  // when !ok
};

class Bridge {
 public:
  using Handler = std::function<Json(const Json& args)>;

  // Registers a command; a name given twice is a wiring mistake and throws std::invalid_argument.
  void add(std::string name, Handler handler);
  bool has(std::string_view name) const;
  // Never throws: unknown names, argument records that are not objects (null counts as the empty
  // record) and handler exceptions of any kind become a rejection. Safe to call from several
  // threads at once once registration is over.
  BridgeReply call(const std::string& name, const Json& args) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

// The text argument `key` of `args` for `command`, or a CommandError such as
// "invalid args `model` for command `pull_ollama_model`: missing required key model".
std::string require_string_arg(const Json& args, std::string_view key, std::string_view command);

}  // namespace vlt
