// The window icon, decoded from the page's own icon in the asset store.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string_view>

#include "asset_store.h"
#include "glib_ptr.h"

namespace vlt {

// nullptr when the store has no such file (the store answers index.html for unknown keys, so the
// served key is checked) or it does not decode.
glib::object_ptr<GdkPixbuf> load_icon(const AssetStore& store, std::string_view key);

}  // namespace vlt
