#include "bridge_link.h"

#include <mutex>
#include <stdexcept>
#include <thread>

#include "local_origin.h"
#include "webview2_ipc_script.h"

namespace vlt {

struct BridgeChannel::Shared {
  Post post;
  ToWindow to_window;
  Settled settled;
  bool open = true;  // read and written on the window's thread only
};

namespace {

std::string answer_text(const Json& id, const BridgeReply& reply) {
  Json answer = reply.ok ? Json{{"id", id}, {"ok", true}, {"value", reply.value}}
                         : Json{{"id", id}, {"ok", false}, {"error", reply.error}};
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void deliver(const std::shared_ptr<BridgeChannel::Shared>& shared, const std::string& command,
             const Json& id, const BridgeReply& reply) {
  if (!shared->open) return;
  shared->post(answer_text(id, reply));
  if (shared->settled) shared->settled(command, reply.ok);
}

BridgeReply rejection(std::string text) { return {false, nullptr, std::move(text)}; }

}  // namespace

BridgeChannel::BridgeChannel(std::shared_ptr<const Bridge> bridge, std::string token, Post post,
                             ToWindow to_window, Settled settled)
    : bridge_(std::move(bridge)),
      token_(std::move(token)),
      shared_(std::make_shared<Shared>(Shared{std::move(post), std::move(to_window), std::move(settled)})) {}

BridgeChannel::~BridgeChannel() { shared_->open = false; }

void BridgeChannel::receive(std::string_view source, std::string_view json) {
  // Only the dashboard's own top document, through the script that knows the token. A frame's
  // messages never arrive here (they would need the frame's own event); a page that is not ours
  // is not answered, so it learns nothing.
  if (!is_local_origin(source)) return;
  Json message = Json::parse(json, nullptr, false);
  if (!message.is_object() || message.value("token", Json()) != token_) return;
  Json id = message.value("id", Json());
  if (!id.is_number_unsigned()) return;

  const Json* command = message.contains("command") ? &message["command"] : nullptr;
  if (!command || !command->is_string() || command->get_ref<const std::string&>().empty()) {
    return deliver(shared_, "", id, rejection("A desktop command needs a name."));
  }
  std::string name = command->get<std::string>();
  Json args = nullptr;
  if (message.contains("args")) {
    const Json& text = message["args"];
    args = text.is_string() ? Json::parse(text.get_ref<const std::string&>(), nullptr, false)
                            : Json(Json::value_t::discarded);
  }
  if (args.is_discarded()) return deliver(shared_, name, id, rejection("A desktop command's arguments must be JSON."));
  try {
    std::thread([bridge = bridge_, shared = shared_, name, id, args = std::move(args)] {
      BridgeReply reply = bridge->call(name, args);
      shared->to_window([shared, name, id, reply] { deliver(shared, name, id, reply); });
    }).detach();
  } catch (const std::exception& e) {
    deliver(shared_, name, id, rejection(std::string("Failed to run the command: ") + e.what()));
  }
}

std::string webview2_page_script(const std::string& token) {
  std::string script(embedded::webview2_ipc_script());
  const std::string mark = "@VLT_TOKEN@";
  // Without its mark the script would carry no token and every call would go unanswered.
  std::size_t at = script.find(mark);
  if (at == std::string::npos) throw std::logic_error("the bridge's page script has no token mark");
  script.replace(at, mark.size(), token);
  return script;
}

}  // namespace vlt
