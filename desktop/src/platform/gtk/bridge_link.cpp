#include "bridge_link.h"

#include <stdexcept>
#include <system_error>
#include <thread>

#include "ipc_script.h"
#include "local_origin.h"
#include "nonce.h"
#include "ui_thread.h"

namespace vlt {

struct BridgeTransport::Shared {
  SettledHook on_settled;
};

namespace {

constexpr const char* kChannel = "vlt";
constexpr std::string_view kTokenSlot = "@VLT_TOKEN@";

std::string random_token() {
  std::optional<std::string> token = fresh_bridge_token();
  if (!token) throw std::runtime_error("no random bytes for the bridge token");
  return *token;
}

// One call in flight. Created and destroyed on the UI thread; the worker only fills `result`.
struct PendingCall {
  glib::reply_ptr reply;
  glib::object_ptr<JSCContext> context;
  std::shared_ptr<BridgeTransport::Shared> shared;
  std::string command;
  Json args;
  BridgeReply result;
};

// Settles the call exactly once. The reply object stands on its own: nothing here touches the view,
// which may have been closed while the command ran.
gboolean deliver(gpointer data) {
  std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  if (call->result.ok) {
    std::string text = call->result.value.dump(-1, ' ', false, Json::error_handler_t::replace);
    glib::object_ptr<JSCValue> value(jsc_value_new_from_json(call->context.get(), text.c_str()));
    webkit_script_message_reply_return_value(call->reply.get(), value.get());
  } else {
    webkit_script_message_reply_return_error_message(call->reply.get(), call->result.error.c_str());
  }
  if (call->shared->on_settled) call->shared->on_settled(call->command, call->result.ok);
  return G_SOURCE_REMOVE;
}

void reject(WebKitScriptMessageReply* reply, const char* text) {
  webkit_script_message_reply_return_error_message(reply, text);
}

}  // namespace

std::string bridge_page_script(const std::string& token) {
  std::string script(embedded::ipc_script());
  auto at = script.find(kTokenSlot);
  if (at != std::string::npos) script.replace(at, kTokenSlot.size(), token);
  return script;
}

BridgeTransport::BridgeTransport(WebKitWebView* view, std::shared_ptr<const Bridge> bridge,
                                 SettledHook on_settled)
    : view_(view),
      manager_(glib::ref(webkit_web_view_get_user_content_manager(view))),
      bridge_(std::move(bridge)),
      token_(random_token()),
      shared_(std::make_shared<Shared>(Shared{std::move(on_settled)})) {
  std::string source = bridge_page_script(token_);
  std::string origin_pattern = std::string(kLocalOrigin) + "/*";
  const char* allowed[] = {origin_pattern.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      allowed, nullptr);
  webkit_user_content_manager_add_script(manager_.get(), script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(), kChannel,
                                                                        nullptr);
  message_ = glib::SignalConnection(manager_.get(), "script-message-with-reply-received::vlt",
                                    on_message, this);
}

BridgeTransport::~BridgeTransport() {
  message_.reset();
  webkit_user_content_manager_unregister_script_message_handler(manager_.get(), kChannel);
  webkit_user_content_manager_remove_all_scripts(manager_.get());
}

bool BridgeTransport::from_dashboard(const Json& message) const {
  // Only the top frame of the local origin has the token; the view must still show that origin.
  const char* uri = webkit_web_view_get_uri(view_);
  if (!uri || !is_local_origin(uri)) return false;
  auto token = message.find("token");
  return token != message.end() && token->is_string() && token->get_ref<const std::string&>() == token_;
}

gboolean BridgeTransport::on_message(WebKitUserContentManager*, JSCValue* value,
                                     WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<BridgeTransport*>(data);
  glib::chars_ptr text(jsc_value_to_json(value, 0));
  Json message = Json::parse(text ? text.get() : "", nullptr, false);
  if (!message.is_object() || !self->from_dashboard(message)) {
    reject(reply, "Desktop commands are only available to the dashboard page.");
    return TRUE;
  }
  auto command = message.find("command");
  if (command == message.end() || !command->is_string()) {
    reject(reply, "A desktop command needs a name.");
    return TRUE;
  }
  // The script sends the arguments as JSON text; anything else is refused like a bad name.
  auto args_text = message.find("args");
  Json args = args_text != message.end() && args_text->is_string()
                  ? Json::parse(args_text->get_ref<const std::string&>(), nullptr, false)
                  : Json(Json::value_t::discarded);
  if (args.is_discarded()) {
    reject(reply, "A desktop command's arguments must be JSON.");
    return TRUE;
  }

  // The reply stays referenced until deliver() answers it on this thread.
  auto* call = new PendingCall{glib::reply_ptr(webkit_script_message_reply_ref(reply)),
                               glib::ref(jsc_value_get_context(value)), self->shared_,
                               command->get<std::string>(), std::move(args), {}};
  try {
    std::thread([bridge = self->bridge_, call] {
      call->result = bridge->call(call->command, call->args);
      run_on_ui_thread(deliver, call);
    }).detach();
  } catch (const std::system_error& e) {
    call->result.error = std::string("Failed to run the command: ") + e.what();
    deliver(call);
  }
  return TRUE;
}

}  // namespace vlt
