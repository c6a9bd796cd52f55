// Serves veltrano://localhost from the asset store.
#pragma once

#include <webkit2/webkit2.h>

#include "asset_store.h"

namespace vlt {

// Registers the scheme on `context` (secure and CORS-enabled, so local storage and same-origin
// fetch work; not "local", which would make the page's own fetches cross-origin). `store` must
// outlive the context.
void register_local_scheme(WebKitWebContext* context, const AssetStore& store);

}  // namespace vlt
