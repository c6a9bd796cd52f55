// What the web view is answered for an address under the local origin: the asset store's file with
// its type and, for HTML, the content policy header; 404 for anything else. No COM here.
#pragma once

#include <string>
#include <string_view>

#include "asset_store.h"

namespace vlt {

struct WebResource {
  int status = 404;
  std::string reason = "Not Found";
  std::string headers;  // "Name: value" lines joined by CRLF, as WebView2 takes them
  std::string body;
};

WebResource answer_local_request(const AssetStore& store, std::string_view uri);

}  // namespace vlt
