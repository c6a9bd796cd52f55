// What the program is and how its one window looks; compiled in, never read from a file.
#pragma once

#include <string_view>

// The release version comes from package.json through CMake; there is no second copy to keep in step.
#ifndef VLT_VERSION
#error "VLT_VERSION must be defined by the build"
#endif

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
    .version = VLT_VERSION,
    .identifier = "com.orvendal.veltrano",
    .page_entry = "index.html",
    .icon_key = "/icons/icon-512.png",
};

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
