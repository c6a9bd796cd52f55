/*
 * Feeds model files to apply_rpi_workaround and checks its return value together with the two
 * environment variables it sets to 1. Text holding "raspberry" in any letter case counts as a
 * match; other text, a missing file or an unreadable entry must leave the environment alone. The
 * environment belongs to the whole process, so the fixture clears both variables before and after
 * each test and gives each test its own temporary folder for the model file.
 */
#include "rpi_workaround.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class RpiWorkaroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string, and the pattern
    // holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "vlt-rpi-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    clear_variables();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    clear_variables();
  }
  static void clear_variables() {
    unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
  }
  fs::path write_model(const std::string& text) {
    fs::path file = dir_ / "model";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  static bool variables_set() {
    const char* a = getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    const char* b = getenv("LIBGL_ALWAYS_SOFTWARE");
    return a && b && std::string(a) == "1" && std::string(b) == "1";
  }
  static bool variables_absent() {
    return !getenv("WEBKIT_DISABLE_COMPOSITING_MODE") && !getenv("LIBGL_ALWAYS_SOFTWARE");
  }
  fs::path dir_;
};

TEST_F(RpiWorkaroundTest, SetsBothVariablesOnlyForRaspberryPiModels) {
  using namespace std::string_literals;
  // The model is a std::string because one row ends in a NUL: the s suffix keeps that byte, where
  // a plain literal would be cut off at it.
  const struct {
    std::string model;  // as the device tree writes it, NUL included
    bool pi;
  } cases[] = {
      {"Raspberry Pi 4 Model B Rev 1.4", true},
      {"Raspberry Pi 5 Model B Rev 1.0\0"s, true},
      {"RASPBERRY PI Zero 2 W", true},
      {"rAsPbErRy pi compute module", true},
      {"board by raspberry foundation", true},
      {"Pine64 RockPro64 v2.1", false},
      {"Raspbery Pi (misspelt)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // Without this, a matching row would leave its variables behind for the next row that expects
    // none.
    clear_variables();
    EXPECT_EQ(vlt::apply_rpi_workaround(write_model(c.model)), c.pi) << c.model.c_str();
    EXPECT_EQ(variables_set(), c.pi) << c.model.c_str();
    if (!c.pi) {
      // variables_set is also false when just one variable is set, so a row without a match must
      // show that both are absent.
      EXPECT_TRUE(variables_absent()) << c.model.c_str();
    }
  }
}

TEST_F(RpiWorkaroundTest, MissingFileChangesNothing) {
  EXPECT_FALSE(vlt::apply_rpi_workaround(dir_ / "no-such-model"));
  EXPECT_TRUE(variables_absent());
}

TEST_F(RpiWorkaroundTest, UnreadableEntryChangesNothing) {
  // A directory where the file should be: opening succeeds on some systems, reading never does.
  fs::create_directory(dir_ / "model");
  EXPECT_FALSE(vlt::apply_rpi_workaround(dir_ / "model"));
  EXPECT_TRUE(variables_absent());
}

TEST_F(RpiWorkaroundTest, OverwritesEarlierValues) {
  // One variable starts at 0 and the other is unset; both must end as 1.
  setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
  EXPECT_TRUE(vlt::apply_rpi_workaround(write_model("Raspberry Pi 3 Model B Plus Rev 1.3")));
  EXPECT_TRUE(variables_set());
}

}  // namespace
