#include "notice_sender.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "local_origin.h"
#include "ui_thread.h"

namespace vlt {
namespace {

constexpr const char* kNotificationId = "vlt-alerts";

gboolean send_on_ui_thread(gpointer data) {
  std::unique_ptr<Notice> notice(static_cast<Notice*>(data));
  GApplication* app = g_application_get_default();
  if (!app) return G_SOURCE_REMOVE;
  glib::object_ptr<GNotification> note(g_notification_new(notice->title.c_str()));
  g_notification_set_body(note.get(), notice->body.c_str());
  g_notification_set_default_action_and_target_value(
      note.get(), (std::string("app.") + kOpenSiteAction).c_str(), g_variant_new_string(notice->site.c_str()));
  g_application_send_notification(app, kNotificationId, note.get());
  return G_SOURCE_REMOVE;
}

}  // namespace

void NoticeSender::show(const Notice& notice) {
  GApplication* app = g_application_get_default();
  if (!app || !g_application_get_is_registered(app)) throw std::runtime_error("the application is not registered");
  // GApplication is not thread-safe: the notice is sent from the thread that owns it.
  run_on_ui_thread(send_on_ui_thread, new Notice(notice));
}

NotificationClicks::NotificationClicks(GApplication* app, std::function<void(const std::string&)> on_open)
    : app_(glib::ref(app)),
      action_(g_simple_action_new(kOpenSiteAction, G_VARIANT_TYPE_STRING)),
      on_open_(std::move(on_open)),
      activate_(action_.get(), "activate", on_activate, this) {
  g_action_map_add_action(G_ACTION_MAP(app_.get()), G_ACTION(action_.get()));
}

NotificationClicks::~NotificationClicks() {
  activate_.reset();
  g_action_map_remove_action(G_ACTION_MAP(app_.get()), kOpenSiteAction);
}

void NotificationClicks::on_activate(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto* self = static_cast<NotificationClicks*>(data);
  const char* site = parameter ? g_variant_get_string(parameter, nullptr) : "";
  if (self->on_open_) self->on_open_(site);
}

void open_site_in_page(GtkWindow* window, WebKitWebView* view, const std::string& site) {
  gtk_window_present(window);
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri || !is_local_origin(uri)) return;
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "site", "s", site.c_str());
  webkit_web_view_call_async_javascript_function(
      view, "document.dispatchEvent(new CustomEvent('vlt-notification-open', { detail: { site } }));", -1,
      g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vlt
