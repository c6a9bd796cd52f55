// The window's colour before the page paints: the page reports its background (set_window_background
// { colour: "#rrggbb" } -> null) and the next start draws the window in it, so a dark page does not
// open on a light window. Kept in one small file in the program's data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge.h"

namespace vlt {

inline constexpr std::string_view kWindowBackgroundFile = "window-background";

// "#rrggbb" in lower case, or nullopt for anything else (the text comes from the page or a file).
std::optional<std::string> parse_background_colour(std::string_view text);

// The colour kept in `file`; nullopt when there is none, or it is unreadable or damaged.
std::optional<std::string> read_window_background(const std::filesystem::path& file);

// Whether a page of this background wants the toolkit's dark variant: a "#rrggbb" colour whose luma
// (Rec. 709 weights on the sRGB values, 0 to 1) is below one half. Anything else is not dark.
bool is_dark_colour(std::string_view colour);

// Registers set_window_background and answers the colour kept in `file` now (what the window starts
// in). Writes `file` (whole or not at all) only when the colour changes; a write that fails rejects
// the call with its reason. `on_colour`, when set, hears every colour the page reports, in the order
// reported, on the command's worker thread, whether or not it could be kept.
std::optional<std::string> register_window_background_command(
    Bridge& bridge, std::filesystem::path file, std::function<void(const std::string&)> on_colour = {});

}  // namespace vlt
