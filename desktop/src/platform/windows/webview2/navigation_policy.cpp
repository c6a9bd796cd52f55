#include "navigation_policy.h"

#include "local_origin.h"

namespace vlt {

NavigationVerdict top_navigation_verdict(std::string_view uri, bool user_initiated) {
  if (stays_in_window(uri)) return {true, false};
  return {false, user_initiated && opens_in_browser(uri)};
}

NavigationVerdict frame_navigation_verdict(std::string_view uri) { return {stays_in_window(uri), false}; }

NavigationVerdict new_window_verdict(std::string_view uri, bool user_initiated) {
  return {false, user_initiated && opens_in_browser(uri)};
}

}  // namespace vlt
