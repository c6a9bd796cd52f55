#include "bridge_endpoint.h"

#include <utility>

namespace vlt {

struct BridgeEndpoint::Shared {
  ToWindow to_window;
  Settled settled;
};

namespace {

void settle(const BridgeEndpoint::Shared& shared, const BridgeEndpoint::Answer& answer, const std::string& command,
            const Json& id, const BridgeReply& reply) {
  answer(answer_text(id, reply));
  if (shared.settled) shared.settled(command, reply.ok);
}

}  // namespace

WorkPool& bridge_workers() {
  // Never destroyed: a worker may still be finishing a command while the program exits.
  static WorkPool* pool = new WorkPool(4);
  return *pool;
}

BridgeEndpoint::BridgeEndpoint(std::shared_ptr<const Bridge> bridge, std::string token, ToWindow to_window,
                               Settled settled)
    : bridge_(std::move(bridge)),
      token_(std::move(token)),
      shared_(std::make_shared<Shared>(Shared{std::move(to_window), std::move(settled)})) {}

bool BridgeEndpoint::receive(std::string_view sender, std::string_view json, Answer answer) {
  InboundMessage in = read_message(sender, json, token_);
  switch (in.kind) {
    case InboundMessage::Kind::ignore:
      return false;
    case InboundMessage::Kind::reject:
      settle(*shared_, answer, in.command, in.id, in.reply);
      return true;
    case InboundMessage::Kind::run:
      break;
  }
  auto job = [bridge = bridge_, shared = shared_, answer, command = in.command, id = in.id,
              args = std::move(in.args)]() mutable {
    BridgeReply reply = bridge->call(command, args);
    shared->to_window([shared, answer = std::move(answer), command = std::move(command), id = std::move(id),
                       reply = std::move(reply)] { settle(*shared, answer, command, id, reply); });
  };
  if (!bridge_workers().submit(std::move(job))) {
    settle(*shared_, answer, in.command, in.id,
           rejection("Failed to run the command: no worker thread could be started.", ErrorCode::failed));
  }
  return true;
}

}  // namespace vlt
