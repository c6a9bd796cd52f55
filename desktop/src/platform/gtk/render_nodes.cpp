/*
 * Lists the GPU render nodes in device order of name and feeds them, with the setting and the
 * environment, to decide_render_mode. File system errors are not reported: a missing directory
 * gives an empty list, an unreadable driver link an empty driver.
 */
#include "render_nodes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace vlt {

std::vector<RenderNode> list_render_nodes(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::vector<RenderNode> nodes;
  std::error_code ec;
  fs::directory_iterator it(root / "dev/dri", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // A prefix test: "renderD128" stays, "card0" is skipped.
    if (name.rfind("renderD", 0) != 0) continue;
    RenderNode node{name, "", access(it->path().c_str(), R_OK | W_OK) == 0};
    std::error_code link_ec;
    // A link ending in "/drivers/i915" gives "i915"; its own error code keeps a failure from
    // ending the loop.
    fs::path driver = fs::read_symlink(root / "sys/class/drm" / name / "device/driver", link_ec);
    if (!link_ec) node.driver = driver.filename().string();
    nodes.push_back(std::move(node));
  }
  std::sort(nodes.begin(), nodes.end(),
            [](const RenderNode& a, const RenderNode& b) { return a.name < b.name; });
  return nodes;
}

RenderModeDecision choose_render_mode(const char* value) {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty and "0" do not force software; "1" does, and so does "false".
  bool software_forced = software && *software && std::string(software) != "0";
  RenderModeDecision decision = decide_render_mode(value, list_render_nodes(), software_forced);
  for (const std::string& line : decision.log_lines) std::fprintf(stderr, "%s\n", line.c_str());
  return decision;
}

}  // namespace vlt
