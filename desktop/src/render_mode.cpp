#include "render_mode.h"

#include <algorithm>
#include <cctype>

namespace vlt {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool has_usable_gpu(const std::vector<RenderNode>& nodes) {
  return std::any_of(nodes.begin(), nodes.end(), [](const RenderNode& node) {
    return node.openable && !is_software_driver(node.driver);
  });
}

}  // namespace

std::optional<GpuSetting> parse_gpu_setting(const char* value) {
  std::string text = lower(value ? value : "");
  if (text.empty() || text == "auto") return GpuSetting::automatic;
  if (text == "on") return GpuSetting::on;
  if (text == "off") return GpuSetting::off;
  return std::nullopt;
}

bool is_software_driver(std::string_view driver) {
  return driver.empty() || driver == "vgem" || driver == "vkms";
}

RenderModeDecision decide_render_mode(const char* value, const std::vector<RenderNode>& nodes,
                                      bool software_forced) {
  RenderModeDecision decision;
  std::optional<GpuSetting> setting = parse_gpu_setting(value);
  if (!setting) {
    // Only printable characters of the value reach the log line.
    std::string shown(value);
    std::erase_if(shown, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    decision.log_lines.push_back(std::string("veltrano: ") + kGpuSettingName +
                                 " should be on, off or auto, not '" + shown.substr(0, 40) +
                                 "'; using auto");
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
      decision.accelerated = !software_forced && has_usable_gpu(nodes);
      break;
  }
  return decision;
}

}  // namespace vlt
