// GTK's dark variant while the page is dark, so what the toolkit draws for the page (date pickers,
// menus) matches it. The page's colour arrives on a worker thread; the setting changes on the UI
// thread. A light page leaves the setting as the system had it.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "glib_ptr.h"

namespace vlt {

class DarkVariant : public std::enable_shared_from_this<DarkVariant> {
 public:
  // UI thread: the window whose settings follow the page, from its opening to its end. Detaching
  // gives the setting back as the system had it.
  void attach(GtkWidget* window);
  void detach();

  // Any thread: the page's background now ("#rrggbb").
  void follow(const std::string& colour);

 private:
  void apply(bool dark);  // UI thread

  glib::object_ptr<GtkSettings> settings_;  // UI thread only
  std::optional<gboolean> system_;          // the setting before the first change
};

}  // namespace vlt
