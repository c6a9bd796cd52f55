// The program's own texts: every text exists in every language, English for any other.
#include "program_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace vlt {
namespace {

TEST(ProgramTexts, EveryTextInEveryLanguageAndEnglishForOthers) {
  const ProgramText texts[] = {ProgramText::kSandboxNotice,  ProgramText::kNoRuntime,      ProgramText::kNoLoader,
                               ProgramText::kNoWindow,       ProgramText::kWebViewFailed, ProgramText::kDataFolderBusy,
                               ProgramText::kNoFirstPage,    ProgramText::kWebViewStopped};
  for (ProgramText text : texts) {
    std::set<std::string_view> seen;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
      std::string_view said = program_text(text, language);
      EXPECT_FALSE(said.empty()) << language;
      seen.insert(said);
    }
    EXPECT_EQ(seen.size(), 5u) << "each language has its own wording";
    EXPECT_EQ(program_text(text, "pt"), program_text(text, "en"));
    EXPECT_EQ(program_text(text, ""), program_text(text, "en"));
  }
  // The runtime's address stays as it is in every language.
  for (const char* language : {"en", "de", "es", "fr", "ja"}) {
    EXPECT_NE(program_text(ProgramText::kNoRuntime, language).find("https://developer.microsoft.com/microsoft-edge/webview2/"),
              std::string_view::npos)
        << language;
  }
  EXPECT_EQ(program_text(ProgramText::kNoRuntime, "en"),
            "Veltrano needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer. "
            "Get it from https://developer.microsoft.com/microsoft-edge/webview2/ and start Veltrano again.");
}

}  // namespace
}  // namespace vlt
