// A choice the page reports through a command and the next start reads back, kept in one small file
// in the program's data folder: the window's colour, the program's language.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge.h"

namespace vlt {

struct KeptChoice {
  std::string_view command;  // set_window_background { colour } -> null
  std::string_view key;      // the command's one text argument
  std::string_view refusal;  // the invalid-args reason for a text `take` refuses
  std::string_view what;     // names the file in a failed write's sentence: "the window colour"
  std::size_t max_file_bytes;
  // The kept form of a text from the page or the file, or nullopt when it is not one.
  std::function<std::optional<std::string>(std::string_view)> take;
};

// The choice kept in `file`; nullopt when there is none, or it is unreadable or not one `take` takes.
std::optional<std::string> read_kept_choice(const KeptChoice& choice, const std::filesystem::path& file);

// Registers the command and answers the choice kept in `file` now. Writes `file` (whole or not at
// all) only when the choice changes; a write that fails rejects the call with its reason.
// `on_choice`, when set, hears every choice taken, in the order taken, on the command's worker
// thread, whether or not it could be kept.
std::optional<std::string> register_kept_choice(Bridge& bridge, KeptChoice choice, std::filesystem::path file,
                                                std::function<void(const std::string&)> on_choice = {});

}  // namespace vlt
