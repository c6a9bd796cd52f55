// The window colour the page reports: what is taken as a colour, what the next start reads back,
// and that damaged or foreign files never reach the window.
#include "window_background.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vlt {
namespace {

namespace fs = std::filesystem;

// Exactly seven characters are needed. The short form "#fff" is refused, and so is a trailing
// space: nothing is trimmed or expanded.
TEST(WindowBackgroundColour, OnlySixHexDigitsAfterAHashAreAColour) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"#0f172a", "#0f172a"},
      {"#F8FAFC", "#f8fafc"},  // kept in one spelling, so an unchanged colour is not written again
      {"#fff", std::nullopt},
      {"0f172a", std::nullopt},
      {"#0f172a ", std::nullopt},
      {"#0f172g", std::nullopt},
      {"rgb(15, 23, 42)", std::nullopt},
      {"", std::nullopt},
      {"#0f172a;}window{", std::nullopt},  // would otherwise end up in a style sheet
  };
  for (const Case& c : cases) EXPECT_EQ(parse_background_colour(c.text), c.want) << c.text;
}

// For a grey the luma is simply the channel divided by 255: 0x7f gives 127/255 = 0.498, dark, and
// 0x80 gives 128/255 = 0.502, light. Pure red stays below one half and pure green lies above it.
// Text that is not a colour counts as not dark.
TEST(WindowBackgroundColour, APageIsDarkWhenItsBackgroundsLumaIsBelowOneHalf) {
  struct Case {
    const char* colour;
    bool dark;
  };
  const Case cases[] = {
      {"#0f172a", true},   // the page's dark background
      {"#f8fafc", false},  // and its light one
      {"#000000", true},
      {"#ffffff", false},
      {"#7f7f7f", true},   // luma 0.498
      {"#808080", false},  // luma 0.502
      {"#0000ff", true},   // blue weighs least
      {"#ff0000", true},
      {"#00ff00", false},  // green weighs most
      {"#FFFF00", false},  // any case
      {"", false},         // not a colour: nothing to follow
      {"#000", false},
      {"black", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_dark_colour(c.colour), c.dark) << c.colour;
}

TEST(WindowBackgroundColour, TheWindowHearsEveryReportedColourInOrderKeptOrNot) {
  test::TempFolder folder{"vlt-window-bg-heard"};
  // Declared before both bridges, so it outlives the callbacks that refer to it.
  std::vector<std::string> heard;
  auto hear = [&](const std::string& colour) { heard.push_back(colour); };
  Bridge bridge;
  register_window_background_command(bridge, folder.path() / "ok" / std::string(kWindowBackgroundFile), hear);
  // Four calls, three colours heard: "white" is refused before the callback, while the repeated
  // colour is passed on although it is the same as the one before.
  for (const char* colour : {"#0F172A", "#0f172a", "white", "#f8fafc"}) bridge.call("set_window_background", {{"colour", colour}});
  EXPECT_EQ(heard, (std::vector<std::string>{"#0f172a", "#0f172a", "#f8fafc"})) << "unchanged too, refused not";

  std::ofstream(folder.path() / "blocked") << "a file where the folder should be";
  Bridge unkept;
  register_window_background_command(unkept, folder.path() / "blocked" / std::string(kWindowBackgroundFile), hear);
  // The call reports the failed write, yet the callback has run. A failed save must not keep the
  // window from changing.
  EXPECT_FALSE(unkept.call("set_window_background", {{"colour", "#123456"}}).ok);
  EXPECT_EQ(heard.back(), "#123456") << "the window follows a colour the disk could not keep";
}

// Registers the command without a callback, so these tests see only the file and the replies.
class WindowBackgroundFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The "data" folder does not exist yet; the first accepted colour has to create it.
    file_ = folder_.path() / "data" / std::string(kWindowBackgroundFile);
    register_window_background_command(bridge_, file_);
  }
  void write_file(const std::string& text) {
    fs::create_directories(file_.parent_path());
    // Binary mode keeps line endings exactly as given, and the stream is closed before the next
    // statement reads the file.
    std::ofstream(file_, std::ios::binary) << text;
  }
  test::TempFolder folder_{"vlt-window-bg"};
  fs::path file_;
  Bridge bridge_;
};

TEST_F(WindowBackgroundFile, AReportedColourIsReadBackByTheNextStart) {
  EXPECT_EQ(read_window_background(file_), std::nullopt) << "nothing kept yet";
  BridgeReply reply = bridge_.call("set_window_background", {{"colour", "#0F172A"}});
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_TRUE(reply.value.is_null());
  EXPECT_EQ(read_window_background(file_), "#0f172a");
  // No file with the added ".part" suffix may be left beside the real one after a successful save.
  EXPECT_FALSE(fs::exists(fs::path(file_).concat(".part")));
  Bridge next_start;
  // Registering on a fresh bridge returns the kept colour, which is how the next start learns it.
  EXPECT_EQ(register_window_background_command(next_start, file_), "#0f172a");
}

TEST_F(WindowBackgroundFile, AnUnchangedColourIsNotWrittenAgain) {
  ASSERT_TRUE(bridge_.call("set_window_background", {{"colour", "#0f172a"}}).ok);
  write_file("#123456\n");  // stands for the file as it is now; the command knows what it wrote
  ASSERT_TRUE(bridge_.call("set_window_background", {{"colour", "#0f172a"}}).ok);
  // Had the second call written, the file would hold #0f172a again. The planted colour surviving
  // shows that the write was skipped.
  EXPECT_EQ(read_window_background(file_), "#123456");
}

TEST_F(WindowBackgroundFile, BadArgumentsAreRefusedAndNothingIsWritten) {
  // A missing key, a wrong type, a right length with wrong digits, and a colour name.
  const Json bad[] = {Json::object(), {{"colour", 15}}, {{"colour", "#zzzzzz"}}, {{"colour", "white"}}};
  for (const Json& args : bad) {
    BridgeReply reply = bridge_.call("set_window_background", args);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_NE(reply.error.find("invalid args"), std::string::npos) << reply.error;
  }
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(WindowBackgroundFile, ADamagedFileReadsAsNoColour) {
  // "#0f17" is a colour cut short, and "#0f172a#0f172a" starts with a valid one but goes on. Both
  // count as nothing, since the whole content has to be one colour.
  for (const char* text : {"", "#0f17", "not a colour\n", "#0f172a#0f172a", "\x01\x02\x03"}) {
    write_file(text);
    EXPECT_EQ(read_window_background(file_), std::nullopt) << text;
  }
  // A line ending after the colour is accepted, in the Windows form too.
  write_file("#0f172a\r\n");
  EXPECT_EQ(read_window_background(file_), "#0f172a");
}

TEST_F(WindowBackgroundFile, AFolderThatCannotBeMadeRejectsTheCallWithItsReason) {
  fs::create_directories(folder_.path());
  // The file occupies the folder's name, so the folder cannot be created, whatever the user's
  // rights.
  std::ofstream(folder_.path() / "data") << "a file where the folder should be";
  BridgeReply reply = bridge_.call("set_window_background", {{"colour", "#0f172a"}});
  EXPECT_FALSE(reply.ok);
  // Only the fixed beginning is compared, as the reason that follows depends on the system.
  EXPECT_EQ(reply.error.rfind("Failed to keep the window colour: ", 0), 0u) << reply.error;
}

}  // namespace
}  // namespace vlt
