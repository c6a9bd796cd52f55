#include "program_language.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "kept_choice.h"

namespace vlt {
namespace {

// Only a language's own code, as the page reports it and the file keeps it.
std::optional<std::string> exactly_a_language(std::string_view text) {
  std::optional<std::string> language = program_language_of(text);
  return language && *language == text ? language : std::nullopt;
}

// Nothing longer is read from the file: a language is two letters and a line end.
const KeptChoice kLanguage{"set_program_language", "language", "not one of en, de, es, fr, ja",
                           "the program's language", 16, exactly_a_language};

}  // namespace

std::optional<std::string> program_language_of(std::string_view tag) {
  // The language part ends at the region, the code set or the modifier: de-AT, de_DE.UTF-8, ja@x.
  std::string code;
  for (char c : tag) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (std::string_view known : kProgramLanguages) {
    if (code == known) return code;
  }
  return std::nullopt;
}

std::string pick_program_language(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) {
    if (std::optional<std::string> language = program_language_of(tag)) return *language;
  }
  return "en";
}

std::vector<std::string> first_spoken_first(std::vector<std::string> tags) {
  auto spoken = std::find_if(tags.begin(), tags.end(), [](const std::string& tag) { return program_language_of(tag).has_value(); });
  if (spoken != tags.end()) std::rotate(tags.begin(), spoken, std::next(spoken));
  return tags;
}

ProgramLanguages decide_program_languages(const std::optional<std::string>& kept,
                                          std::vector<std::string> system_tags) {
  const std::string picked = pick_program_language(system_tags);
  std::optional<std::string> chosen = kept ? program_language_of(*kept) : std::nullopt;
  if (!chosen || *chosen == picked) return {picked, first_spoken_first(std::move(system_tags))};
  auto own = std::find_if(system_tags.begin(), system_tags.end(),
                          [&](const std::string& tag) { return program_language_of(tag) == chosen; });
  if (own != system_tags.end()) {
    std::rotate(system_tags.begin(), own, std::next(own));
  } else {
    system_tags.insert(system_tags.begin(), *chosen);
  }
  return {*chosen, std::move(system_tags)};
}

std::optional<std::string> read_program_language(const std::filesystem::path& file) {
  return read_kept_choice(kLanguage, file);
}

std::optional<std::string> register_program_language_command(Bridge& bridge, std::filesystem::path file) {
  return register_kept_choice(bridge, kLanguage, std::move(file));
}

}  // namespace vlt
