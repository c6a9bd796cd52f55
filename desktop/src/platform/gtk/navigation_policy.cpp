#include "navigation_policy.h"

#include "local_origin.h"

namespace vlt {

void open_in_default_browser(const std::string& uri) {
  g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

NavigationPolicy::NavigationPolicy(WebKitWebView* view, UriOpener opener)
    : opener_(std::move(opener)),
      decide_(view, "decide-policy", on_decide, this),
      create_(view, "create", on_create, this) {}

namespace {

// A link the user clicked, or a new window the user opened.
bool user_started(WebKitPolicyDecisionType type, WebKitNavigationAction* action) {
  if (!webkit_navigation_action_is_user_gesture(action)) return false;
  return type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
         webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
}

}  // namespace

void NavigationPolicy::send_out(const char* uri) {
  if (uri && opens_in_browser(uri) && opener_) opener_(uri);
}

gboolean NavigationPolicy::on_decide(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<NavigationPolicy*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's default
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && stays_in_window(uri)) {
    return FALSE;
  }
  // A new window, or an address outside the local origin: the view never goes there, and the
  // browser gets it only when the user asked. WebKitGTK does not say which frame a navigation is
  // for; a frame's load or a script's change of address is never a link click, so those are
  // refused without a word.
  if (user_started(type, action)) self->send_out(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* NavigationPolicy::on_create(WebKitWebView*, WebKitNavigationAction* action,
                                       gpointer data) {
  // The shell never opens a second window.
  static_cast<NavigationPolicy*>(data)->send_out(
      webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  return nullptr;
}

}  // namespace vlt
