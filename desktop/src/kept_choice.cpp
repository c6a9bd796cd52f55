#include "kept_choice.h"

#include <memory>
#include <mutex>

#include "whole_file.h"

namespace vlt {

std::optional<std::string> read_kept_choice(const KeptChoice& choice, const std::filesystem::path& file) {
  std::optional<std::string> text = read_small_file(file, choice.max_file_bytes);
  return text ? choice.take(*text) : std::nullopt;
}

std::optional<std::string> register_kept_choice(Bridge& bridge, KeptChoice choice, std::filesystem::path file,
                                                std::function<void(const std::string&)> on_choice) {
  struct Kept {
    std::mutex lock;
    std::optional<std::string> value;
  };
  auto kept = std::make_shared<Kept>();
  kept->value = read_kept_choice(choice, file);
  std::string command(choice.command);
  bridge.add(command, [choice, file = std::move(file), kept, on_choice = std::move(on_choice)](const Json& args) {
    std::optional<std::string> value = choice.take(require_string_arg(args, choice.key, choice.command));
    if (!value) throw invalid_args(choice.command, choice.key, choice.refusal);
    std::lock_guard guard(kept->lock);
    // Under the lock, so whoever listens hears two reports in the order they are taken.
    if (on_choice) on_choice(*value);
    if (kept->value == value) return Json(nullptr);
    write_whole_file(file, *value + "\n", std::string(choice.what));
    kept->value = value;
    return Json(nullptr);
  });
  return kept->value;
}

}  // namespace vlt
