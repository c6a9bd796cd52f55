// The one window: a GtkWindow holding the web view on the page entry, with the bridge, the
// navigation policy and the close-request hook attached.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "app_identity.h"
#include "asset_store.h"
#include "bridge.h"
#include "bridge_link.h"
#include "glib_ptr.h"
#include "navigation_policy.h"

namespace vlt {

struct MainWindowSetup {
  WindowDescription description = kMainWindow;
  std::string_view icon_key = kIdentity.icon_key;
  std::shared_ptr<const Bridge> bridge;
  std::function<void()> on_close_request;  // runs before the window closes; cannot stop it
  UriOpener open_external = open_in_default_browser;
  BridgeLink::SettledHook on_bridge_settled;
  bool hardware_acceleration = true;  // false: never composite with the GPU; true: WebKit's default
  std::string notice;  // shown once above the page until the user closes it; empty: none
  std::string background;  // "#rrggbb" of the window and view until the page paints; empty: the toolkit's
};

class MainWindow {
 public:
  MainWindow(WebKitWebContext* context, const AssetStore& store, MainWindowSetup setup);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Shows the window and loads the page entry.
  void open();
  GtkWindow* window() const { return GTK_WINDOW(window_.get()); }
  WebKitWebView* view() const { return WEBKIT_WEB_VIEW(view_.get()); }
  GtkInfoBar* notice() const { return notice_ ? GTK_INFO_BAR(notice_.get()) : nullptr; }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_notice_response(GtkInfoBar* bar, gint response, gpointer self);

  MainWindowSetup setup_;
  glib::object_ptr<GtkWidget> window_;
  glib::object_ptr<GtkWidget> view_;
  glib::object_ptr<GtkWidget> notice_;
  std::unique_ptr<BridgeLink> bridge_;
  std::unique_ptr<NavigationPolicy> navigation_;
  glib::SignalConnection delete_;
  glib::SignalConnection notice_response_;
};

}  // namespace vlt
