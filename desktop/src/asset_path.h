// From a request path to the keys the store tries, in order:
//   ""  or "/"               -> /index.html
//   /v/2.4.26/stable/        -> /v/2.4.26/stable, …/stable.html, …/stable/index.html, /index.html
//   /icons%2Ficon-64.png     -> /icons/icon-64.png, …
#pragma once

#include <string>
#include <string_view>

namespace vlt {

// %XX sequences decoded; a '%' not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

// Valid UTF-8 unchanged; each maximal invalid subsequence becomes U+FFFD.
std::string repair_utf8(std::string_view bytes);

// The lookup key of a request path: one trailing "/" removed, decoded, repaired, "/"-rooted.
std::string request_key(std::string_view path);

// The fallback chain: the request key with each suffix in turn, then the root index.
inline constexpr std::string_view kFallbackSuffixes[] = {"", ".html", "/index.html"};
inline constexpr std::string_view kRootIndex = "/index.html";

}  // namespace vlt
