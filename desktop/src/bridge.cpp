/*
 * Keeps named command handlers and turns each call into a reply that holds either a JSON value or
 * an error text. add() fills the registry and throws on wiring mistakes, while call() looks up the
 * handler, checks the argument record and converts whatever the handler throws into a rejection.
 * Handlers can use require_string_arg() to read a text argument; its CommandError passes through
 * call() word for word.
 */
#include "bridge.h"

#include <exception>
#include <utility>

namespace vlt {
namespace {

BridgeReply reject(std::string text) {
  BridgeReply reply;
  reply.error = std::move(text);
  return reply;
}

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
    if (it == handlers_.end()) return reject("Unknown command " + in_backticks(name) + ".");
    if (!args.is_null() && !args.is_object()) {
      return reject("invalid args for command " + in_backticks(name) + ": expected an object, found " +
                    args.type_name());
    }
    // Handlers read an object; null arrives as the empty record.
    Json value = it->second(args.is_null() ? Json::object() : args);
    BridgeReply reply;
    reply.ok = true;
    reply.value = std::move(value);
    return reply;
  } catch (const CommandError& e) {
    // CommandError derives from std::exception, so its clause must come first; otherwise the
    // handler's own sentence would be wrapped by as_sentence().
    return reject(e.what());
  } catch (const std::exception& e) {
    return reject(as_sentence(name, e.what()));
  } catch (...) {
    return reject(as_sentence(name, ""));
  }
}

std::string require_string_arg(const Json& args, std::string_view key, std::string_view command) {
  // Only builds the error; each check below throws it. With {"model": 5} the reason reads
  // "expected a string, found number".
  auto fail = [&](const std::string& reason) {
    return CommandError("invalid args " + in_backticks(key) + " for command " + in_backticks(command) + ": " +
                        reason);
  };
  if (!args.is_object()) throw fail(std::string("expected an object, found ") + args.type_name());
  auto it = args.find(key);
  if (it == args.end()) throw fail("missing required key " + std::string(key));
  if (!it->is_string()) throw fail(std::string("expected a string, found ") + it->type_name());
  return it->get<std::string>();
}

}  // namespace vlt
