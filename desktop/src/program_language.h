// The language of the program's own texts: the page's, which it reports (set_program_language
// { language } -> null) and the next start reads back, else the first of the system's languages the
// program has, else English.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.h"

namespace vlt {

inline constexpr std::array<std::string_view, 5> kProgramLanguages = {"en", "de", "es", "fr", "ja"};
inline constexpr std::string_view kProgramLanguageFile = "program-language";

// The program's language of a tag as systems and pages write them ("de-AT", "de_DE.UTF-8",
// "ja_JP@euro", "FR"), or nullopt for one it does not have ("C", "pt_BR", "").
std::optional<std::string> program_language_of(std::string_view tag);

// The first of `tags` the program has, else "en".
std::string pick_program_language(const std::vector<std::string>& tags);

// `tags` for a web view that shows the page only the first of them: the first the program has moved
// to the front, the others in their order after it. The page then speaks what the program picks.
std::vector<std::string> first_spoken_first(std::vector<std::string> tags);

// The one decision of the program's languages, made alike by the start-up, the GTK web context and
// the WebView2 environment.
struct ProgramLanguages {
  std::string program;                // its own texts: "en", "de", "es", "fr" or "ja"
  std::vector<std::string> web_view;  // what the web view offers the page and the sites, in order
};

// `kept` (the page's last reported choice) else the first of `system_tags` the program has, else
// English. The web view's list leads with that language, so the page, which sees only the first,
// picks alike: the user's own tag for it moved to the front ("de-AT"), or the bare code when the
// system has none. A language the system's list gives already is the list of first_spoken_first.
ProgramLanguages decide_program_languages(const std::optional<std::string>& kept,
                                          std::vector<std::string> system_tags);

// The language kept in `file`; nullopt when there is none, or it is unreadable or not one of ours.
std::optional<std::string> read_program_language(const std::filesystem::path& file);

// Registers set_program_language and answers the language kept in `file` now. Writes `file` (whole
// or not at all) only when the language changes; a write that fails rejects the call with its reason.
std::optional<std::string> register_program_language_command(Bridge& bridge, std::filesystem::path file);

}  // namespace vlt
