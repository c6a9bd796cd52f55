#include "window_background.h"

#include <cctype>

#include "kept_choice.h"

namespace vlt {
namespace {

// Nothing longer is read from the file: a colour is seven characters and a line end.
const KeptChoice kColour{"set_window_background", "colour", "not a colour of the form #rrggbb",
                         "the window colour", 64, parse_background_colour};

}  // namespace
std::optional<std::string> parse_background_colour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::string out = "#";
  for (char c : text.substr(1)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool is_dark_colour(std::string_view colour) {
  // Parsing first guarantees six hex digits, so stoi below cannot throw.
  std::optional<std::string> parsed = parse_background_colour(colour);
  if (!parsed) return false;
  auto channel = [&](std::size_t at) { return std::stoi(parsed->substr(at, 2), nullptr, 16) / 255.0; };
  // The weights add up to 1, so a grey's luma is its channel value: #7f7f7f gives 127/255, about
  // 0.498, and is dark; #808080 gives about 0.502 and is not.
  double luma = 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
  return luma < 0.5;
}

std::optional<std::string> read_window_background(const std::filesystem::path& file) {
  return read_kept_choice(kColour, file);
}

std::optional<std::string> register_window_background_command(
    Bridge& bridge, std::filesystem::path file, std::function<void(const std::string&)> on_colour) {
  return register_kept_choice(bridge, kColour, std::move(file), std::move(on_colour));
}

}  // namespace vlt
