// The web view's settings for a dashboard that is a program, not a browser: no browser keys
// (Ctrl+P, F5, Alt+Left), no browser menu (Back, Reload, Inspect), no swipe back, no zoom or status
// bar or developer tools, no reputation check of our own local page, and no autofill or password
// saving of the site passwords typed into it (the program keeps those in Credential Manager).
#pragma once

#include "webview2.h"

namespace vlt {

// Settings an older runtime lacks are left as they are.
void apply_view_settings(ICoreWebView2Settings* settings);

}  // namespace vlt
