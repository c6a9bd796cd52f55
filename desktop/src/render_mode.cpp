/*
 * Decides whether the web view may use the GPU. A setting of on or off is final; automatic
 * requires that software drawing is not forced and that some render node is usable.
 */
#include "render_mode.h"

#include <algorithm>

namespace vlt {
namespace {

bool has_usable_gpu(const std::vector<RenderNode>& nodes) {
  // Both conditions must hold for the same node: an openable vgem node beside an i915 node this
  // user cannot open gives false.
  return std::any_of(nodes.begin(), nodes.end(), [](const RenderNode& node) {
    return node.openable && !is_software_driver(node.driver);
  });
}

}  // namespace

std::optional<GpuSetting> parse_gpu_setting(const char* value) { return parse_switch(value); }

bool is_software_driver(std::string_view driver) {
  return driver.empty() || driver == "vgem" || driver == "vkms";
}

RenderModeDecision decide_render_mode(const char* value, const std::vector<RenderNode>& nodes,
                                      bool software_forced) {
  RenderModeDecision decision;
  std::optional<GpuSetting> setting = parse_gpu_setting(value);
  if (!setting) {
    decision.log_lines.push_back(unknown_switch_line(kGpuSettingName, value));
    setting = GpuSetting::automatic;
  }
  switch (*setting) {
    case GpuSetting::on:
      decision.accelerated = true;
      break;
    case GpuSetting::off:
      decision.accelerated = false;
      break;
    case GpuSetting::automatic:
      // An empty node list counts as no GPU, so automatic then turns acceleration off.
      decision.accelerated = !software_forced && has_usable_gpu(nodes);
      break;
  }
  return decision;
}

}  // namespace vlt
