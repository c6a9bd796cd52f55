// The command bridge's registry: name -> handler(JSON args) -> JSON result, or a one-sentence error
// with its code. Transport-free so it is tested without a window; bridge_endpoint.h carries calls
// between it and a web view.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge_protocol.h"

namespace vlt {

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

}  // namespace vlt
