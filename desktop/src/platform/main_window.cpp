/*
 * Builds the toplevel GTK window around one web view and ties both to the callbacks in the setup.
 * The constructor neither shows nor loads anything; open() does both, so the bridge and the
 * navigation policy are in place before the first page loads. A close request is reported to the
 * owner's callback, then goes ahead.
 */
#include "main_window.h"

#include <string>

#include "local_origin.h"
#include "window_icon.h"

namespace vlt {
namespace {

GtkWidget* make_view(WebKitWebContext* context) {
  GtkWidget* view = webkit_web_view_new_with_context(context);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return view;
}

}  // namespace

MainWindow::MainWindow(WebKitWebContext* context, const AssetStore& store, MainWindowSetup setup)
    : setup_(std::move(setup)),
      window_(glib::adopt_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      view_(glib::adopt_sink(make_view(context))) {
  // The parameter has been moved from by now, so the description is read from the member.
  const WindowDescription& d = setup_.description;
  GtkWindow* win = window();
  std::string title(d.title);
  gtk_window_set_title(win, title.c_str());
  gtk_window_set_role(win, std::string(d.label).c_str());
  gtk_window_set_default_size(win, d.width, d.height);
  // The size request of a toplevel is its minimum size.
  gtk_widget_set_size_request(window_.get(), d.min_width, d.min_height);
  gtk_window_set_resizable(win, d.resizable);
  gtk_window_set_decorated(win, d.decorated);
  // An icon that is missing or does not decode is no error; the call is just skipped.
  if (auto icon = load_icon(store, setup_.icon_key)) gtk_window_set_icon(win, icon.get());

  bridge_ = std::make_unique<BridgeTransport>(view(), setup_.bridge, setup_.on_bridge_settled);
  navigation_ = std::make_unique<NavigationPolicy>(view(), setup_.open_external);
  gtk_container_add(GTK_CONTAINER(win), view_.get());
  delete_ = glib::SignalConnection(window_.get(), "delete-event", on_delete, this);
}

// The handler holds a raw pointer to this object, and the bridge and navigation policy were built
// on the view, so all three go before the window and its child view are destroyed.
MainWindow::~MainWindow() {
  delete_.reset();
  navigation_.reset();
  bridge_.reset();
  gtk_widget_destroy(window_.get());
}

void MainWindow::open() {
  gtk_widget_show_all(window_.get());
  gtk_window_present(window());
  webkit_web_view_load_uri(view(), std::string(kLocalEntry).c_str());
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (self->setup_.on_close_request) self->setup_.on_close_request();
  return FALSE;  // the close itself goes ahead
}

}  // namespace vlt
