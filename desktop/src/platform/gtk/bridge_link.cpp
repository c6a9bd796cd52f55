#include "bridge_link.h"

#include <stdexcept>

#include "bridge_post.h"
#include "local_origin.h"
#include "nonce.h"
#include "ui_thread.h"

namespace vlt {
namespace {

constexpr const char* kChannel = "vlt";

std::string random_token() {
  std::optional<std::string> token = fresh_bridge_token();
  if (!token) throw std::runtime_error("no random bytes for the bridge token");
  return *token;
}

gboolean run_work(gpointer data) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
  (*work)();
  return G_SOURCE_REMOVE;
}

void to_ui_thread(std::function<void()> work) {
  run_on_ui_thread(run_work, new std::function<void()>(std::move(work)));
}

// The reply object stands on its own: answering touches nothing of the view, which may have been
// closed while the command ran. Made, answered and let go on the UI thread (the endpoint hands the
// answer back there with the last copy of it).
struct Reply {
  struct Held {
    glib::reply_ptr reply;
    glib::object_ptr<JSCContext> context;
  };
  std::shared_ptr<Held> held;
  void operator()(const std::string& json) const {
    glib::object_ptr<JSCValue> value(jsc_value_new_from_json(held->context.get(), json.c_str()));
    webkit_script_message_reply_return_value(held->reply.get(), value.get());
  }
};

}  // namespace

std::string bridge_page_script(const std::string& token) {
  return vlt::bridge_page_script(std::string_view(token), embedded::bridge_post());
}

BridgeLink::BridgeLink(WebKitWebView* view, std::shared_ptr<const Bridge> bridge, SettledHook on_settled)
    : view_(view),
      manager_(glib::ref(webkit_web_view_get_user_content_manager(view))),
      endpoint_(std::move(bridge), random_token(), to_ui_thread, std::move(on_settled)) {
  std::string source = bridge_page_script(endpoint_.token());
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

BridgeLink::~BridgeLink() {
  message_.reset();
  webkit_user_content_manager_unregister_script_message_handler(manager_.get(), kChannel);
  webkit_user_content_manager_remove_all_scripts(manager_.get());
}

gboolean BridgeLink::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer data) {
  auto* self = static_cast<BridgeLink*>(data);
  // The sender is the document the view shows: only its top frame has the script and the token.
  const char* uri = webkit_web_view_get_uri(self->view_);
  glib::chars_ptr text(jsc_value_to_json(value, 0));
  Reply answer{std::make_shared<Reply::Held>(Reply::Held{glib::reply_ptr(webkit_script_message_reply_ref(reply)),
                                                         glib::ref(jsc_value_get_context(value))})};
  if (!self->endpoint_.receive(uri ? uri : "", text ? text.get() : "", answer)) {
    // A reply must be given here; it says no more than that the caller is not the page.
    webkit_script_message_reply_return_error_message(reply, std::string(kNotFromPageText).c_str());
  }
  return TRUE;
}

}  // namespace vlt
