#include "model_listing.h"

#include <nlohmann/json.hpp>

namespace vlt {
namespace {

constexpr std::string_view kLatest = ":latest";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view first_word(std::string_view line) {
  size_t begin = 0;
  while (begin < line.size() && is_space(line[begin])) ++begin;
  size_t end = begin;
  while (end < line.size() && !is_space(line[end])) ++end;
  return line.substr(begin, end - begin);
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  // The JSON writer's replacing mode already implements the decoder; its output parses back to text.
  nlohmann::json text = std::string(bytes);
  // dump puts U+FFFD where bytes are invalid; its default mode would throw instead.
  return nlohmann::json::parse(text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
      .get<std::string>();
}

std::vector<std::string> parse_model_listing(std::string_view text) {
  std::vector<std::string> names;
  bool header = true;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // After a final line feed the remainder is empty, so the loop ends without an extra blank
    // line.
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (header) {
      // The first line is dropped whatever it holds, even when it is blank.
      header = false;
      continue;
    }
    std::string_view word = first_word(line);
    if (word.empty()) continue;
    while (word.size() >= kLatest.size() && word.substr(word.size() - kLatest.size()) == kLatest) {
      word.remove_suffix(kLatest.size());
    }
    names.emplace_back(word);
  }
  return names;
}

}  // namespace vlt
