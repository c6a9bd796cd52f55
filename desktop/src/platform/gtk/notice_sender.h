// Desktop notifications through GLib's GNotification on the running GApplication, and the way back:
// a click on one brings the window forward and tells the page which site it was about.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "glib_ptr.h"
#include "notification_commands.h"

namespace vlt {

// Shows each notice on the UI thread under one notification id, so a newer one replaces the last.
// Needs a registered default GApplication; without one, show() throws.
class NoticeSender : public NoticeSink {
 public:
  void show(const Notice& notice) override;
};

// The application action a notification's click activates; its target is the site id.
inline constexpr const char* kOpenSiteAction = "open-site";

// Adds the click action to `app` for as long as this lives; `on_open(site)` runs on the UI thread.
class NotificationClicks {
 public:
  NotificationClicks(GApplication* app, std::function<void(const std::string& site)> on_open);
  ~NotificationClicks();
  NotificationClicks(const NotificationClicks&) = delete;
  NotificationClicks& operator=(const NotificationClicks&) = delete;

 private:
  static void on_activate(GSimpleAction*, GVariant* parameter, gpointer self);
  glib::object_ptr<GApplication> app_;
  glib::object_ptr<GSimpleAction> action_;
  std::function<void(const std::string&)> on_open_;
  glib::SignalConnection activate_;
};

// Brings `window` forward and, when the view shows the dashboard, dispatches the page's
// "vlt-notification-open" event with the site id (passed as an argument, never as script text).
void open_site_in_page(GtkWindow* window, WebKitWebView* view, const std::string& site);

}  // namespace vlt
