/*
 * Keeps the page's last reported background colour in a file and in memory. Text from the page and
 * from the file goes through parse_background_colour, so what is compared, stored and handed on
 * has one form, lower-case #rrggbb.
 */
#include "window_background.h"

#include <cctype>
#include <memory>
#include <mutex>

#include "whole_file.h"

namespace vlt {
namespace {

constexpr std::string_view kCommand = "set_window_background";
// Nothing longer is read from the file: a colour is seven characters and a line end.
constexpr std::size_t kMaxFileBytes = 64;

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
  std::optional<std::string> text = read_small_file(file, kMaxFileBytes);
  return text ? parse_background_colour(*text) : std::nullopt;
}

std::optional<std::string> register_window_background_command(
    Bridge& bridge, std::filesystem::path file, std::function<void(const std::string&)> on_colour) {
  struct Kept {
    std::mutex lock;
    std::optional<std::string> colour;
  };
  auto kept = std::make_shared<Kept>();
  // Must come before `file` is moved into the handler below.
  kept->colour = read_window_background(file);
  bridge.add(std::string(kCommand), [file = std::move(file), kept, on_colour = std::move(on_colour)](const Json& args) {
    std::string given = require_string_arg(args, "colour", kCommand);
    std::optional<std::string> colour = parse_background_colour(given);
    if (!colour) {
      throw CommandError("invalid args `colour` for command `set_window_background`: not a colour of the form #rrggbb");
    }
    // on_colour runs under this lock, so it must not wait for another set_window_background call.
    std::lock_guard guard(kept->lock);
    // Under the lock, so the window hears two reports in the order they are taken.
    if (on_colour) on_colour(*colour);
    if (kept->colour == colour) return Json(nullptr);
    write_whole_file(file, *colour + "\n", "the window colour");
    // Set only after the write succeeded, so after a failed write the same colour is tried again
    // on its next report.
    kept->colour = colour;
    return Json(nullptr);
  });
  return kept->colour;
}

}  // namespace vlt
