// The window colour the page reports: what is taken as a colour, what the next start reads back,
// and that damaged or foreign files never reach the window.
#include "window_background.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vlt {
namespace {

namespace fs = std::filesystem;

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

class WindowBackgroundFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.path() / "data" / std::string(kWindowBackgroundFile);
    register_window_background_command(bridge_, file_);
  }
  void write_file(const std::string& text) {
    fs::create_directories(file_.parent_path());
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
  EXPECT_FALSE(fs::exists(fs::path(file_).concat(".part")));
  Bridge next_start;
  EXPECT_EQ(register_window_background_command(next_start, file_), "#0f172a");
}

TEST_F(WindowBackgroundFile, AnUnchangedColourIsNotWrittenAgain) {
  ASSERT_TRUE(bridge_.call("set_window_background", {{"colour", "#0f172a"}}).ok);
  write_file("#123456\n");  // stands for the file as it is now; the command knows what it wrote
  ASSERT_TRUE(bridge_.call("set_window_background", {{"colour", "#0f172a"}}).ok);
  EXPECT_EQ(read_window_background(file_), "#123456");
}

TEST_F(WindowBackgroundFile, BadArgumentsAreRefusedAndNothingIsWritten) {
  const Json bad[] = {Json::object(), {{"colour", 15}}, {{"colour", "#zzzzzz"}}, {{"colour", "white"}}};
  for (const Json& args : bad) {
    BridgeReply reply = bridge_.call("set_window_background", args);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_NE(reply.error.find("invalid args"), std::string::npos) << reply.error;
  }
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(WindowBackgroundFile, ADamagedFileReadsAsNoColour) {
  for (const char* text : {"", "#0f17", "not a colour\n", "#0f172a#0f172a", "\x01\x02\x03"}) {
    write_file(text);
    EXPECT_EQ(read_window_background(file_), std::nullopt) << text;
  }
  write_file("#0f172a\r\n");
  EXPECT_EQ(read_window_background(file_), "#0f172a");
}

TEST_F(WindowBackgroundFile, AFolderThatCannotBeMadeRejectsTheCallWithItsReason) {
  fs::create_directories(folder_.path());
  std::ofstream(folder_.path() / "data") << "a file where the folder should be";
  BridgeReply reply = bridge_.call("set_window_background", {{"colour", "#0f172a"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error.rfind("Failed to keep the window colour: ", 0), 0u) << reply.error;
}

}  // namespace
}  // namespace vlt
