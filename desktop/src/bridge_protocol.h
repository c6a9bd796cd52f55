// The bridge's protocol, the same on every platform: what a page message looks like, who may send
// one, how a call is answered, and the error codes the page tests instead of the sentences.
//
//   page -> shell  {token, id, command, args}     args: a JSON object, or null / left out for {}
//   shell -> page  {id, ok: true, value}
//                  {id, ok: false, error: "One sentence.", code: "no_keyring"}
//
// A platform only carries these texts: it hands each message here with its sender's address and
// posts back the answer text it is given.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vlt {

using Json = nlohmann::json;

// The `code` of a rejection. New codes go at the end, with their name in error_code_name().
enum class ErrorCode {
  failed,           // the command ran and failed; the sentence says why
  unknown_command,  // no command of that name
  invalid_args,     // arguments missing, of the wrong type, or out of range
  invalid_message,  // a message from the page without a command name
  forbidden,        // not from the dashboard page (answered only where a reply must be given)
  no_keyring,       // no usable keyring: the page keeps its secrets itself
};
std::string_view error_code_name(ErrorCode code);

// Thrown by a handler to reject the call with exactly this sentence and code.
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& text, ErrorCode code = ErrorCode::failed)
      : std::runtime_error(text), code_(code) {}
  ErrorCode code() const noexcept { return code_; }

 private:
  ErrorCode code_;
};

// Either the command's result or its rejection; every call yields exactly one.
struct BridgeReply {
  bool ok = false;
  Json value;         // when ok
  std::string error;  // when !ok
  ErrorCode code = ErrorCode::failed;
};

BridgeReply rejection(std::string text, ErrorCode code);

// "invalid args `model` for command `pull`: missing required key model"; without a key,
// "invalid args for command `pull`: expected an object, found array".
CommandError invalid_args(std::string_view command, std::string_view key, std::string_view reason);

// The text argument `key` of `args` for `command`, or invalid_args naming what is wrong.
std::string require_string_arg(const Json& args, std::string_view key, std::string_view command);

// The rejection sentences of the protocol itself.
inline constexpr std::string_view kNotFromPageText = "Desktop commands are only available to the dashboard page.";
inline constexpr std::string_view kNoNameText = "A desktop command needs a name.";

// What one message from a web view asks for.
struct InboundMessage {
  enum class Kind {
    ignore,  // not the page's: another origin, no token or a wrong one, no call id. Never answered.
    reject,  // the page's, but unusable: answer `reply` at once
    run,     // run `command` with `args`
  } kind = Kind::ignore;
  Json id;
  std::string command;
  Json args;          // run: an object or null
  BridgeReply reply;  // reject
};

// `sender` is the address of the document that sent `json`; only the local origin's, carrying
// `token`, is the page's. Arguments are taken as they are; their type is checked by the registry.
InboundMessage read_message(std::string_view sender, std::string_view json, std::string_view token);

// The answer's JSON text for the call `id`.
std::string answer_text(const Json& id, const BridgeReply& reply);

// The one page-side script with the token and the platform's post part put in. `post_part` is a
// JavaScript expression: a function that takes the answer handler and returns the function that
// posts one message, or null where the platform's channel is missing.
std::string bridge_page_script(std::string_view token, std::string_view post_part);

}  // namespace vlt
