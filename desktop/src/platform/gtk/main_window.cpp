#include "main_window.h"

#include <string>

#include "local_origin.h"
#include "window_icon.h"

namespace vlt {
namespace {

GtkWidget* make_notice(const std::string& text) {
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_WARNING);
  gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar), TRUE);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  return bar;
}

GtkWidget* make_view(WebKitWebContext* context, bool hardware_acceleration) {
  GtkWidget* view = webkit_web_view_new_with_context(context);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  if (!hardware_acceleration) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return view;
}

// The window and the view take the page's colour until the page paints, so a dark page does not
// open on a light window. Anything but a colour GDK reads is left to the toolkit.
void paint_background(GtkWidget* window, WebKitWebView* view, const std::string& colour) {
  GdkRGBA rgba;
  if (colour.empty() || !gdk_rgba_parse(&rgba, colour.c_str())) return;
  webkit_web_view_set_background_color(view, &rgba);
  glib::object_ptr<GtkCssProvider> css(gtk_css_provider_new());
  std::string rule = "window { background-color: " + colour + "; }";
  if (!gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr)) return;
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

MainWindow::MainWindow(WebKitWebContext* context, const AssetStore& store, MainWindowSetup setup)
    : setup_(std::move(setup)),
      window_(glib::adopt_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      view_(glib::adopt_sink(make_view(context, setup_.hardware_acceleration))) {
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
  if (auto icon = load_icon(store, setup_.icon_key)) gtk_window_set_icon(win, icon.get());
  paint_background(window_.get(), view(), setup_.background);

  bridge_ = std::make_unique<BridgeLink>(view(), setup_.bridge, setup_.on_bridge_settled);
  navigation_ = std::make_unique<NavigationPolicy>(view(), setup_.open_external);
  // The notice, when there is one, sits above the page and takes only the height it needs.
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  if (!setup_.notice.empty()) {
    notice_ = glib::adopt_sink(make_notice(setup_.notice));
    gtk_box_pack_start(GTK_BOX(column), notice_.get(), FALSE, FALSE, 0);
    notice_response_ = glib::SignalConnection(notice_.get(), "response", on_notice_response, this);
  }
  gtk_box_pack_start(GTK_BOX(column), view_.get(), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(win), column);
  delete_ = glib::SignalConnection(window_.get(), "delete-event", on_delete, this);
}

MainWindow::~MainWindow() {
  notice_response_.reset();
  delete_.reset();
  navigation_.reset();
  bridge_.reset();
  gtk_widget_destroy(window_.get());
}

void MainWindow::open() {
  // The load first: it starts WebKit's processes, which then come up while the window is shown.
  webkit_web_view_load_uri(view(), std::string(kLocalEntry).c_str());
  gtk_widget_show_all(window_.get());
  gtk_window_present(window());
}

void MainWindow::on_notice_response(GtkInfoBar* bar, gint, gpointer) {
  // Told once: closed, it stays away for the rest of the run.
  gtk_widget_hide(GTK_WIDGET(bar));
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (self->setup_.on_close_request) self->setup_.on_close_request();
  return FALSE;  // the close itself goes ahead
}

}  // namespace vlt
