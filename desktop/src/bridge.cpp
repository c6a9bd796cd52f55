#include "bridge.h"

#include <exception>
#include <utility>

namespace vlt {
namespace {

std::string in_backticks(std::string_view name) { return "`" + std::string(name) + "`"; }

// An unexpected exception's text as one sentence ending in a full stop.
std::string as_sentence(std::string_view command, std::string_view what) {
  // "disk full" thrown by `save` gives "Command `save` failed: disk full."; a text already ending
  // in '.', '!' or '?' gets no extra stop.
  std::string text = "Command " + in_backticks(command) + " failed";
  if (what.empty()) return text + ".";
  text += ": ";
  text += what;
  char last = text.back();
  if (last != '.' && last != '!' && last != '?') text += '.';
  return text;
}

}  // namespace

void Bridge::add(std::string name, Handler handler) {
  if (!handler) throw std::invalid_argument("command " + in_backticks(name) + " has no handler");
  auto [it, inserted] = handlers_.try_emplace(std::move(name), std::move(handler));
  // The first handler stays registered. The message reads the name from the map because the
  // parameter has been passed on as movable.
  if (!inserted) throw std::invalid_argument("command " + in_backticks(it->first) + " registered twice");
}

bool Bridge::has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

BridgeReply Bridge::call(const std::string& name, const Json& args) const {
  try {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
      return rejection("Unknown command " + in_backticks(name) + ".", ErrorCode::unknown_command);
    }
    if (!args.is_null() && !args.is_object()) {
      throw invalid_args(name, "", std::string("expected an object, found ") + args.type_name());
    }
    // Handlers read an object; null arrives as the empty record.
    Json value = it->second(args.is_null() ? Json::object() : args);
    return {true, std::move(value), {}, ErrorCode::failed};
  } catch (const CommandError& e) {
    return rejection(e.what(), e.code());
  } catch (const std::exception& e) {
    return rejection(as_sentence(name, e.what()), ErrorCode::failed);
  } catch (...) {
    return rejection(as_sentence(name, ""), ErrorCode::failed);
  }
}

}  // namespace vlt
