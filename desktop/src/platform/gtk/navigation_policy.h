// Keeps the main window on the local origin: any other address, whether navigated to or asked
// for in a new window, goes to the user's browser and the view stays where it is.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "glib_ptr.h"

namespace vlt {

// Hands an address to something outside the window (the system browser; a recorder in tests).
using UriOpener = std::function<void(const std::string& uri)>;

// The system's default handler for the address; failures are ignored (nothing to show them in).
void open_in_default_browser(const std::string& uri);

class NavigationPolicy {
 public:
  NavigationPolicy(WebKitWebView* view, UriOpener opener);
  NavigationPolicy(const NavigationPolicy&) = delete;
  NavigationPolicy& operator=(const NavigationPolicy&) = delete;

 private:
  static gboolean on_decide(WebKitWebView*, WebKitPolicyDecision* decision,
                            WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  void send_out(const char* uri);

  UriOpener opener_;
  glib::SignalConnection decide_;
  glib::SignalConnection create_;
};

}  // namespace vlt
