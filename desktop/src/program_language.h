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

// The language kept in `file`; nullopt when there is none, or it is unreadable or not one of ours.
std::optional<std::string> read_program_language(const std::filesystem::path& file);

// Registers set_program_language and answers the language kept in `file` now. Writes `file` (whole
// or not at all) only when the language changes; a write that fails rejects the call with its reason.
std::optional<std::string> register_program_language_command(Bridge& bridge, std::filesystem::path file);

}  // namespace vlt
