// The command bridge's registry: name -> handler(JSON args) -> JSON result, or a one-sentence error.
// Transport-free so it is tested without a window; the platform adapts it to the web view.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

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

  void add(std::string name, Handler handler);
  // Never throws: unknown names, handler exceptions of any kind become a rejection.
  BridgeReply call(const std::string& name, const Json& args) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace vlt
