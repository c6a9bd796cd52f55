// The web view's settings for a dashboard that is a program, not a browser: no browser keys
// (Ctrl+P, F5, Alt+Left), no browser menu items (Back, Reload, Inspect), no swipe back, no zoom or status
// bar or developer tools, no reputation check of our own local page, and no autofill or password
// saving of the site passwords typed into it (the program keeps those in Credential Manager).
#pragma once

#include "webview2.h"

namespace vlt {

// Settings an older runtime lacks are left as they are. `menu_trimmed`: the right-click menu is
// cut down to its editing items (context_menu.h); otherwise it is turned off whole.
void apply_view_settings(ICoreWebView2Settings* settings, bool menu_trimmed);

}  // namespace vlt
