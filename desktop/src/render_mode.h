// Whether the web view composites with the GPU: the VELTRANO_GPU setting ("on", "off" or "auto", the
// default) and, for "auto", what the machine offers. Without a usable GPU, accelerated compositing
// only costs start-up time and memory (it is drawn by a software renderer), so there the view is
// told never to use it; with one, WebKit's own default stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "switch_setting.h"

namespace vlt {

inline constexpr const char* kGpuSettingName = "VELTRANO_GPU";

using GpuSetting = Switch;

// Unset or empty and "auto" mean automatic; "on" and "off" force. Case does not matter. Anything
// else: nullopt.
std::optional<GpuSetting> parse_gpu_setting(const char* value);

// A DRM render node as the system lists it: /dev/dri/renderD128 -> "renderD128".
struct RenderNode {
  std::string name;
  std::string driver;     // kernel driver of its device ("i915", "amdgpu", "vgem"); empty: unknown
  bool openable = false;  // this user may open it for reading and writing
};

// Kernel drivers whose render nodes have no GPU behind them: vgem and vkms are memory-only
// stand-ins. An unknown driver counts as one too.
bool is_software_driver(std::string_view driver);

struct RenderModeDecision {
  bool accelerated = true;              // false: hardware acceleration never; true: WebKit's default
  std::vector<std::string> log_lines;  // for standard error, one line each
};

// `value` is the setting's text (nullptr when unset); `software_forced` is true when Mesa is told to
// draw in software (LIBGL_ALWAYS_SOFTWARE). An unknown value is reported and treated as "auto".
RenderModeDecision decide_render_mode(const char* value, const std::vector<RenderNode>& nodes,
                                      bool software_forced);

}  // namespace vlt
