// The language of the program's own texts: which language a system or page tag gives, and the
// language the page reports kept for the next start.
#include "program_language.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vlt {
namespace {

namespace fs = std::filesystem;

TEST(ProgramLanguage, TheLanguagePartOfSystemAndPageTags) {
  struct Case {
    const char* tag;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"de", "de"},          {"de-AT", "de"},   {"de_DE.UTF-8", "de"}, {"fr_CA@euro", "fr"},
      {"JA-jp", "ja"},       {"es-419", "es"},  {"en_GB", "en"},       {"C", std::nullopt},
      {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt}, {"pt_BR", std::nullopt},
      {"", std::nullopt},    {"deu", std::nullopt},  // a three-letter code is another language's
  };
  for (const Case& c : cases) EXPECT_EQ(program_language_of(c.tag), c.want) << c.tag;
}

TEST(ProgramLanguage, TheFirstTagTheProgramHasElseEnglish) {
  struct Case {
    std::vector<std::string> tags;
    const char* want;
  };
  const Case cases[] = {
      {{"pt_BR.UTF-8", "pt_BR", "pt", "ja_JP.UTF-8", "C"}, "ja"},
      {{"de_DE.UTF-8", "de_DE", "de", "C"}, "de"},
      {{"nl-NL", "en-US"}, "en"},
      {{"C"}, "en"},
      {{}, "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(pick_program_language(c.tags), c.want) << c.tags.size();
}

TEST(ProgramLanguage, TheFirstSpokenTagLeadsAndTheOthersKeepTheirOrder) {
  using Tags = std::vector<std::string>;
  EXPECT_EQ(first_spoken_first({"pt-BR", "pt", "de-DE", "de", "en"}), (Tags{"de-DE", "pt-BR", "pt", "de", "en"}));
  EXPECT_EQ(first_spoken_first({"fr-CA", "fr", "de"}), (Tags{"fr-CA", "fr", "de"}));
  EXPECT_EQ(first_spoken_first({"pt", "nl"}), (Tags{"pt", "nl"}));
  EXPECT_EQ(first_spoken_first({}), Tags{});
}

TEST(ProgramLanguage, OneDecisionForTheProgramAndItsWebView) {
  using Tags = std::vector<std::string>;
  static const struct {
    const char* name;
    std::optional<std::string> kept;
    Tags system;
    const char* program;
    Tags web_view;
  } cases[] = {
      {"nothing kept: the system's first spoken", std::nullopt, {"pt-BR", "de-AT", "en"}, "de", {"de-AT", "pt-BR", "en"}},
      {"nothing spoken: English, the user's order kept for sites", std::nullopt, {"pt", "nl"}, "en", {"pt", "nl"}},
      {"kept as the system would pick it", "de", {"pt-BR", "de-AT", "en"}, "de", {"de-AT", "pt-BR", "en"}},
      {"English picked from the system and kept", "en", {"pt", "nl"}, "en", {"pt", "nl"}},
      {"kept, and the system has the user's own tag for it", "en", {"de-DE", "en-GB"}, "en", {"en-GB", "de-DE"}},
      {"kept, and the system has no tag for it", "ja", {"de-DE", "en-GB"}, "ja", {"ja", "de-DE", "en-GB"}},
      {"kept, and an empty system list", "fr", {}, "fr", {"fr"}},
      {"a kept text that is no language of ours", "pt", {"de-DE"}, "de", {"de-DE"}},
  };
  for (const auto& c : cases) {
    ProgramLanguages got = decide_program_languages(c.kept, c.system);
    EXPECT_EQ(got.program, c.program) << c.name;
    EXPECT_EQ(got.web_view, c.web_view) << c.name;
    // What the page picks from the web view's first tag is the program's language.
    if (!got.web_view.empty() && got.program != "en") EXPECT_EQ(program_language_of(got.web_view.front()), got.program) << c.name;
  }
}

class ProgramLanguageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.path() / "data" / std::string(kProgramLanguageFile);
    register_program_language_command(bridge_, file_);
  }
  void write_file(const std::string& text) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }
  test::TempFolder folder_{"vlt-program-language"};
  fs::path file_;
  Bridge bridge_;
};

TEST_F(ProgramLanguageFile, TheReportedLanguageIsReadBackByTheNextStart) {
  EXPECT_EQ(read_program_language(file_), std::nullopt) << "nothing kept yet";
  BridgeReply reply = bridge_.call("set_program_language", {{"language", "de"}});
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_TRUE(reply.value.is_null());
  Bridge next_start;
  EXPECT_EQ(register_program_language_command(next_start, file_), "de");
  ASSERT_TRUE(bridge_.call("set_program_language", {{"language", "en"}}).ok);
  EXPECT_EQ(read_program_language(file_), "en");
}

TEST_F(ProgramLanguageFile, OnlyTheProgramsLanguagesAreTakenAndNothingElseIsWritten) {
  const Json bad[] = {Json::object(), {{"language", 7}}, {{"language", "pt"}}, {{"language", "de-DE"}},
                      {{"language", "DE"}}, {{"language", "../de"}}};
  for (const Json& args : bad) {
    BridgeReply reply = bridge_.call("set_program_language", args);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_NE(reply.error.find("invalid args"), std::string::npos) << reply.error;
  }
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(ProgramLanguageFile, ADamagedFileReadsAsNoLanguage) {
  for (const char* text : {"", "d", "deutsch", "de de", "pt", "\x01\x02"}) {
    write_file(text);
    EXPECT_EQ(read_program_language(file_), std::nullopt) << text;
  }
  write_file("ja\r\n");
  EXPECT_EQ(read_program_language(file_), "ja");
}

TEST_F(ProgramLanguageFile, AFolderThatCannotBeMadeRejectsTheCallWithItsReason) {
  std::ofstream(folder_.path() / "data") << "a file where the folder should be";
  BridgeReply reply = bridge_.call("set_program_language", {{"language", "fr"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error.rfind("Failed to keep the program's language: ", 0), 0u) << reply.error;
}

}  // namespace
}  // namespace vlt
