// The shell's local origin, veltrano://localhost, and how addresses are sorted against it.
// Plain string work, no GTK, so it is tested with tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vlt {

inline constexpr std::string_view kLocalScheme = "veltrano";
inline constexpr std::string_view kLocalOrigin = "veltrano://localhost";
inline constexpr std::string_view kLocalEntry = "veltrano://localhost/";

// The path of an address under the local origin, without query and fragment; nullopt for any
// other origin (another host, a port, user info, another scheme).
//   veltrano://localhost/app.js?v=2#x  -> /app.js
//   veltrano://localhost               -> ""
//   veltrano://localhost:80/           -> nullopt
std::optional<std::string> local_request_path(std::string_view uri);

bool is_local_origin(std::string_view uri);

// Addresses the main window may show itself: the local origin, blob: addresses it created,
// and about:blank. Everything else leaves the window.
bool stays_in_window(std::string_view uri);

// Addresses worth handing to the user's browser: http, https and mailto. Other schemes
// (file:, custom handlers) are dropped rather than given to whatever program claims them.
bool opens_in_browser(std::string_view uri);

}  // namespace vlt
