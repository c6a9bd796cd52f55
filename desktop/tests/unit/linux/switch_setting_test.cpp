// The three-way switches the user sets in the environment: what each text means, and what is said
// about a text that means nothing.
#include "switch_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "render_mode.h"
#include "web_sandbox.h"

namespace vlt {
namespace {

TEST(SwitchSetting, OnOffAndAutoInAnyCaseEverythingElseIsUnknown) {
  static const struct {
    const char* value;
    std::optional<Switch> setting;
  } cases[] = {
      {nullptr, Switch::automatic}, {"", Switch::automatic},
      {"auto", Switch::automatic},  {"AUTO", Switch::automatic},
      {"on", Switch::on},           {"On", Switch::on},
      {"off", Switch::off},         {"OFF", Switch::off},
      {"yes", std::nullopt},        {"1", std::nullopt},
      {" on", std::nullopt},        {"offf", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_switch(c.value), c.setting) << (c.value ? c.value : "(unset)");
  }
}

// Each setting reads its text through the same switch.
TEST(SwitchSetting, EachSettingReadsTheSwitch) {
  static const struct {
    const char* name;
    std::optional<Switch> (*parse)(const char*);
    const char* value;
    std::optional<Switch> setting;
  } cases[] = {
      {kGpuSettingName, parse_gpu_setting, "Off", Switch::off},
      {kSandboxSettingName, parse_sandbox_setting, "oN", Switch::on},
  };
  for (const auto& c : cases) EXPECT_EQ(c.parse(c.value), c.setting) << c.name;
}

// The text comes from outside: only its printable characters reach standard error, at most 40.
TEST(SwitchSetting, AnUnknownValueIsShownPrintableAndCutAt40Characters) {
  const std::string forty(40, 'x');
  const struct {
    const char* name;
    std::string value;
    std::string shown;
  } cases[] = {
      {"short", "yes", "yes"},
      {"control characters dropped", "fast\n\x1b[31m\x7f", "fast[31m"},
      {"exactly 40", forty, forty},
      {"longer than 40", forty + "tail", forty},
      {"cut after the control characters are gone", "\t\t" + std::string(39, 'y') + "zz",
       std::string(39, 'y') + "z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unknown_switch_line("VELTRANO_GPU", c.value.c_str()),
              "veltrano: VELTRANO_GPU should be on, off or auto, not '" + c.shown + "'; using auto")
        << c.name;
  }
}

}  // namespace
}  // namespace vlt
