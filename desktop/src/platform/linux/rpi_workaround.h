// Raspberry Pi boards draw the web view wrongly with GPU compositing; there the view is told to
// composite in software. Must run before anything creates a web view.
#pragma once

#include <filesystem>
#include <string_view>

namespace vlt {

inline constexpr const char* kDeviceModelFile = "/proc/device-tree/model";

// True when the device-tree model text names a Raspberry Pi, in any case.
bool names_raspberry_pi(std::string_view model_text);

// Reads `model_file`; on a Raspberry Pi sets WEBKIT_DISABLE_COMPOSITING_MODE and
// LIBGL_ALWAYS_SOFTWARE to "1" and answers true. An unreadable file changes nothing.
bool apply_rpi_workaround(const std::filesystem::path& model_file = kDeviceModelFile);

}  // namespace vlt
