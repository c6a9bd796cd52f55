#include "bridge_protocol.h"

#include <utility>

#include "bridge_page.h"
#include "local_origin.h"

namespace vlt {
namespace {

std::string in_backticks(std::string_view name) { return "`" + std::string(name) + "`"; }

// The same time for every wrong guess of the same length.
bool same_token(std::string_view given, std::string_view token) {
  if (given.size() != token.size() || token.empty()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < token.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ token[i]);
  return diff == 0;
}

void put_in(std::string& text, std::string_view mark, std::string_view value) {
  std::size_t at = text.find(mark);
  // Without its marks the script would carry no token or no channel, and no call would settle.
  if (at == std::string::npos) throw std::logic_error("the bridge's page script has no " + std::string(mark));
  text.replace(at, mark.size(), value);
}

}  // namespace

std::string_view error_code_name(ErrorCode code) {
  switch (code) {
    case ErrorCode::failed: return "failed";
    case ErrorCode::unknown_command: return "unknown_command";
    case ErrorCode::invalid_args: return "invalid_args";
    case ErrorCode::invalid_message: return "invalid_message";
    case ErrorCode::forbidden: return "forbidden";
    case ErrorCode::no_keyring: return "no_keyring";
  }
  return "failed";
}

BridgeReply rejection(std::string text, ErrorCode code) { return {false, nullptr, std::move(text), code}; }

CommandError invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args ";
  if (!key.empty()) text += in_backticks(key) + " ";
  text += "for command " + in_backticks(command) + ": " + std::string(reason);
  return CommandError(text, ErrorCode::invalid_args);
}

std::string require_string_arg(const Json& args, std::string_view key, std::string_view command) {
  if (!args.is_object()) throw invalid_args(command, key, std::string("expected an object, found ") + args.type_name());
  auto it = args.find(key);
  if (it == args.end()) throw invalid_args(command, key, "missing required key " + std::string(key));
  if (!it->is_string()) throw invalid_args(command, key, std::string("expected a string, found ") + it->type_name());
  return it->get<std::string>();
}

InboundMessage read_message(std::string_view sender, std::string_view json, std::string_view token) {
  InboundMessage in;
  if (!is_local_origin(sender)) return in;
  Json message = Json::parse(json, nullptr, false);
  if (!message.is_object()) return in;
  auto given = message.find("token");
  if (given == message.end() || !given->is_string() || !same_token(given->get_ref<const std::string&>(), token)) {
    return in;
  }
  auto id = message.find("id");
  if (id == message.end() || !id->is_number_unsigned()) return in;  // an answer could reach no call
  in.id = *id;

  auto command = message.find("command");
  if (command == message.end() || !command->is_string() || command->get_ref<const std::string&>().empty()) {
    in.kind = InboundMessage::Kind::reject;
    in.reply = rejection(std::string(kNoNameText), ErrorCode::invalid_message);
    return in;
  }
  in.kind = InboundMessage::Kind::run;
  in.command = command->get<std::string>();
  auto args = message.find("args");
  in.args = args == message.end() ? Json(nullptr) : std::move(*args);
  return in;
}

std::string answer_text(const Json& id, const BridgeReply& reply) {
  Json answer = reply.ok ? Json{{"id", id}, {"ok", true}, {"value", reply.value}}
                         : Json{{"id", id}, {"ok", false}, {"error", reply.error},
                                {"code", error_code_name(reply.code)}};
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string bridge_page_script(std::string_view token, std::string_view post_part) {
  std::string script(embedded::bridge_page());
  put_in(script, "@VLT_TOKEN@", token);
  put_in(script, "/*@VLT_POST@*/ null", post_part);
  return script;
}

}  // namespace vlt
