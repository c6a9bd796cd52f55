/*
 * Follows the page's colour in two steps: follow() judges dark or light on the calling thread,
 * then apply() compares the result with the remembered system value on the UI thread and writes
 * only a real difference.
 */
#include "dark_variant.h"

#include "ui_thread.h"
#include "window_background.h"

namespace vlt {
namespace {

constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

gboolean prefers_dark(GtkSettings* settings) {
  gboolean on = FALSE;
  g_object_get(settings, kPreferDark, &on, nullptr);
  return on;
}

struct Change {
  std::shared_ptr<DarkVariant> variant;
  bool dark;
};

}  // namespace

void DarkVariant::attach(GtkWidget* window) {
  detach();
  settings_ = glib::ref(gtk_widget_get_settings(window));
}

void DarkVariant::detach() {
  // An empty system_ means apply() never ran, so there is nothing to give back.
  if (settings_ && system_ && prefers_dark(settings_.get()) != *system_) {
    g_object_set(settings_.get(), kPreferDark, *system_, nullptr);
  }
  settings_.reset();
  system_.reset();
}

void DarkVariant::follow(const std::string& colour) {
  run_on_ui_thread([](gpointer data) -> gboolean {
    std::unique_ptr<Change> change(static_cast<Change*>(data));
    // The shared pointer in the change keeps the object alive until here; after detach(), apply()
    // finds no settings and does nothing.
    change->variant->apply(change->dark);
    return G_SOURCE_REMOVE;
  }, new Change{shared_from_this(), is_dark_colour(colour)});
}

void DarkVariant::apply(bool dark) {
  if (!settings_) return;
  if (!system_) system_ = prefers_dark(settings_.get());
  // With the system at FALSE, dark gives TRUE and light FALSE; with it at TRUE, both give TRUE.
  gboolean wanted = dark ? TRUE : *system_;
  if (prefers_dark(settings_.get()) != wanted) g_object_set(settings_.get(), kPreferDark, wanted, nullptr);
}

}  // namespace vlt
