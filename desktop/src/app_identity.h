// What the program is and how its one window looks; compiled in, never read from a file.
#pragma once

#include <string_view>

namespace vlt {

struct AppIdentity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // also names the data folders and the desktop entry
  std::string_view page_entry;  // served by the asset store under the local origin
  std::string_view icon_key;    // asset store key of the window icon
};

inline constexpr AppIdentity kIdentity{
    .product_name = "Veltrano",
    .version = "2.4.26",
    .identifier = "com.orvendal.veltrano",
    .page_entry = "index.html",
    .icon_key = "/icons/icon-512.png",
};

#ifdef VLT_VERSION
static_assert(std::string_view(VLT_VERSION) == kIdentity.version,
              "the project version and the compiled-in identity disagree");
#endif

// Sizes are logical pixels. No position: the window manager places the window.
struct WindowDescription {
  std::string_view label;
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
  bool resizable;
  bool decorated;
};

inline constexpr WindowDescription kMainWindow{
    .label = "main",
    .title = "Veltrano",
    .width = 1200,
    .height = 800,
    .min_width = 360,
    .min_height = 560,
    .resizable = true,
    .decorated = true,
};

}  // namespace vlt
