/*
 * Turns the listing program's raw output into model names and vets names before they go on a
 * command line. Bytes are meant to pass through decode_utf8_lossy before parse_model_listing
 * splits them into lines and words. is_pullable_model_name walks code points instead of bytes, so
 * it also catches white space outside ASCII.
 */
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

// The code point starting at `i` of valid UTF-8 (JSON strings are); advances `i`.
char32_t next_code_point(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(k < s.size() ? s[k] : 0); };
  unsigned char lead = byte(i);
  // For the bytes e3 80 80, extra is 2, the mask 0x3f >> 2 keeps 3 from the lead, and two shifts
  // by six give 0x3000.
  int extra = lead < 0x80 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
  char32_t c = extra == 0 ? lead : lead & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) c = (c << 6) | (byte(i + k) & 0x3f);
  i += extra + 1;
  return c;
}

// White space outside ASCII and Latin-1 (Unicode White_Space property).
bool is_unicode_space(char32_t c) {
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
         c == 0x205f || c == 0x3000;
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

bool is_pullable_model_name(std::string_view name) {
  if (name.empty() || name.front() == '-') return false;
  for (size_t i = 0; i < name.size();) {
    char32_t c = next_code_point(name, i);
    // The first two ranges cover the ASCII controls and space, then DEL, the C1 controls and the
    // no-break space.
    if (c <= 0x20 || (c >= 0x7f && c <= 0xa0) || is_unicode_space(c)) return false;
  }
  return true;
}

}  // namespace vlt
