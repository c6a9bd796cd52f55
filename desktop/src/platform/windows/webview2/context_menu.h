// The page's right-click menu: what editing text needs stays (cut, copy, paste, select all, undo,
// redo, spelling, emoji); the browser's own items go (back, reload, save, print, inspect, ...).
#pragma once

#include <string_view>

#include "webview2.h"

namespace vlt {

// By the item's name as the runtime gives it ("copy", "reload", ...).
bool keeps_menu_item(std::wstring_view name);

// For ContextMenuRequested: removes what is not kept and the separators left at an end or doubled;
// with nothing left, no menu opens.
HRESULT trim_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args);

}  // namespace vlt
