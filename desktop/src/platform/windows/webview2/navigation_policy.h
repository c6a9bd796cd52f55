// Where the window may go: the local origin stays in it; a link the user clicked or a window the
// user opened goes to the default browser; everything else leaving the origin is refused. No COM.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vlt {

struct NavigationVerdict {
  bool allow = false;         // the web view goes there
  bool open_outside = false;  // hand the address to the default browser
};

// A navigation of the window's top document.
NavigationVerdict top_navigation_verdict(std::string_view uri, bool user_initiated);

// A frame's navigation: frames never leave, and never open anything outside.
NavigationVerdict frame_navigation_verdict(std::string_view uri);

// window.open or a link with a target: the program never opens a second window.
NavigationVerdict new_window_verdict(std::string_view uri, bool user_initiated);

// Hands an address to something outside the window (the default browser; a recorder in tests).
using UriOpener = std::function<void(const std::string& uri)>;

}  // namespace vlt
