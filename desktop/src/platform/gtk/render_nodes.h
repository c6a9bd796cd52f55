// What the machine offers for drawing, read cheaply from the file system at start-up: the DRM render
// nodes and their kernel drivers. No GL context is made, so the check costs a directory listing.
#pragma once

#include <filesystem>
#include <vector>

#include "render_mode.h"

namespace vlt {

// The render nodes under <root>/dev/dri, with the driver named by
// <root>/sys/class/drm/<node>/device/driver. `root` is "/" except in tests.
std::vector<RenderNode> list_render_nodes(const std::filesystem::path& root = "/");

// The decision for this machine and the setting's `value` (nullptr when unset); its log lines go to
// standard error.
RenderModeDecision choose_render_mode(const char* value);

}  // namespace vlt
