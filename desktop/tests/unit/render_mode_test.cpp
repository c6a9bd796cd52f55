/*
 * Checks how the setting, the machine's render nodes and a flag for forced software drawing
 * combine into one decision on acceleration, along with any lines to log. The nodes are made up by
 * hand, so the results do not depend on the machine running the tests. "on" and "off" settle the
 * matter alone; anything else leaves it to the nodes and the flag.
 */
#include "render_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vlt::RenderNode;

TEST(RenderModeTest, DecidesByTheSettingAndTheMachine) {
  // The last field tells whether this user may open the node.
  const std::vector<RenderNode> intel{{"renderD128", "i915", true}};
  const std::vector<RenderNode> vgem{{"renderD128", "vgem", true}};
  const std::vector<RenderNode> locked{{"renderD128", "amdgpu", false}};
  const std::vector<RenderNode> unknown{{"renderD128", "", true}};
  const std::vector<RenderNode> mixed{{"renderD128", "vkms", true}, {"renderD129", "nouveau", true}};
  const std::vector<RenderNode> none;
  const struct {
    const char* name;
    const char* setting;
    // A reference to one of the vectors above, which outlive the table.
    const std::vector<RenderNode>& nodes;
    bool software_forced;
    bool accelerated;
  } cases[] = {
      {"no render node", nullptr, none, false, false},
      {"a GPU driver", nullptr, intel, false, true},
      {"a memory-only stand-in", nullptr, vgem, false, false},
      {"a node this user may not open", nullptr, locked, false, false},
      {"a node without a known driver", nullptr, unknown, false, false},
      {"one real GPU among stand-ins", nullptr, mixed, false, true},
      {"Mesa told to draw in software", nullptr, intel, true, false},
      {"auto spelt out", "auto", intel, false, true},
      {"empty means auto", "", none, false, false},
      {"forced on without a GPU", "on", none, true, true},
      {"forced off with a GPU", "off", intel, false, false},
      {"case does not matter", "OFF", intel, false, false},
      {"an unknown value is auto", "yes", intel, false, true},
      {"an unknown value is auto, no GPU", "1", none, false, false},
  };
  for (const auto& c : cases) {
    vlt::RenderModeDecision d = vlt::decide_render_mode(c.setting, c.nodes, c.software_forced);
    EXPECT_EQ(d.accelerated, c.accelerated) << c.name;
  }
}

TEST(RenderModeTest, OnlyAnUnknownValueIsLogged) {
  const std::vector<RenderNode> none;
  // The cast gives all the list's elements one type, without which the loop's list could not be
  // deduced.
  for (const char* quiet : {static_cast<const char*>(nullptr), "auto", "on", "off", "Auto"}) {
    EXPECT_TRUE(vlt::decide_render_mode(quiet, none, false).log_lines.empty()) << (quiet ? quiet : "unset");
  }
  // The line break and the escape character are dropped from the quoted value, leaving "fast[31m",
  // so a setting cannot split the log line or colour a terminal.
  auto d = vlt::decide_render_mode("fast\n\x1b[31m", none, false);
  ASSERT_EQ(d.log_lines.size(), 1u);
  EXPECT_EQ(d.log_lines[0], "veltrano: VELTRANO_GPU should be on, off or auto, not 'fast[31m'; using auto");
}

}  // namespace
