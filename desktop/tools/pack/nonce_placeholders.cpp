/*
 * Copies an HTML text and gives its inline style and script tags a nonce attribute with a
 * placeholder. One forward scan stops at each '<', has read_start_tag measure the tag, and appends
 * the input up to the change, followed by the new attribute. Everything else is copied byte for
 * byte.
 */
#include "nonce_placeholders.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "asset_table.h"
#include "pack_error.h"

namespace vlt::pack {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// tolower is undefined for negative values, which bytes above 127 can be without the cast.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// Position of the case-insensitive `needle` (lower case) at or after `from`, or npos.
std::size_t ifind(std::string_view text, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The positions are offsets into the whole HTML text, not into the tag.
struct StartTag {
  std::string name;        // lower case
  std::size_t name_end;    // just after the tag name
  std::size_t end;         // just after '>' (or the end of the text)
  bool has_src = false;
  std::optional<std::pair<std::size_t, std::size_t>> nonce;  // [begin, end) of the attribute
};

// Reads the start tag whose '<' is at `at`; the character after '<' is a letter.
StartTag read_start_tag(std::string_view html, std::size_t at) {
  StartTag tag;
  std::size_t i = at + 1;
  while (i < html.size() && !is_space(html[i]) && html[i] != '/' && html[i] != '>') ++i;
  tag.name = lowered(html.substr(at + 1, i - at - 1));
  tag.name_end = i;
  while (i < html.size() && html[i] != '>') {
    if (is_space(html[i]) || html[i] == '/') {
      ++i;
      continue;
    }
    std::size_t attr_begin = i;
    // A '=' in first place belongs to the name; a later one ends it.
    while (i < html.size() && !is_space(html[i]) && html[i] != '/' && html[i] != '>' &&
           (html[i] != '=' || i == attr_begin)) {
      ++i;
    }
    std::string attr = lowered(html.substr(attr_begin, i - attr_begin));
    // j looks past spaces without moving i, so an attribute without a value ends right after its
    // name.
    std::size_t j = i;
    while (j < html.size() && is_space(html[j])) ++j;
    if (j < html.size() && html[j] == '=') {
      i = j + 1;
      while (i < html.size() && is_space(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        // Jumping to the closing quote keeps a '>' inside a value from ending the tag.
        std::size_t close = html.find(html[i], i + 1);
        i = close == std::string_view::npos ? html.size() : close + 1;
      } else {
        while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
      }
    }
    if (attr == "src") tag.has_src = true;
    // The first nonce counts, and its range covers name and value: in <script nonce=x> it is 8 to
    // 15.
    if (attr == "nonce" && !tag.nonce) tag.nonce = std::make_pair(attr_begin, i);
  }
  tag.end = i < html.size() ? i + 1 : html.size();
  return tag;
}

bool is_raw_text(const std::string& name) {
  return name == "script" || name == "style" || name == "textarea" || name == "title";
}

}  // namespace

std::string insert_nonce_placeholders(std::string_view html) {
  // A placeholder already in the source could not be told from an inserted one.
  for (std::string_view token : {kStyleNoncePlaceholder, kScriptNoncePlaceholder}) {
    if (html.find(token) != std::string_view::npos) {
      throw PackError("an HTML file already contains a nonce placeholder");
    }
  }
  std::string out;
  out.reserve(html.size() + 64);
  // copied marks how far the input has been written out, while i scans ahead of it.
  std::size_t copied = 0, i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i).starts_with("<!--")) {
      std::size_t close = html.find("-->", i + 4);
      i = close == std::string_view::npos ? html.size() : close + 3;
      continue;
    }
    // End tags, a doctype and a lone '<' are stepped over here.
    if (i + 1 >= html.size() || !std::isalpha(static_cast<unsigned char>(html[i + 1]))) {
      ++i;
      continue;
    }
    StartTag tag = read_start_tag(html, i);
    std::string_view token;
    if (tag.name == "style") token = kStyleNoncePlaceholder;
    if (tag.name == "script" && !tag.has_src) token = kScriptNoncePlaceholder;
    if (!token.empty()) {
      std::string attribute = "nonce=\"" + std::string(token) + "\"";
      // For <script nonce=x>, characters 0 to 7 are copied, the new attribute follows, and copying
      // resumes at 15.
      if (tag.nonce) {
        out.append(html.substr(copied, tag.nonce->first - copied)).append(attribute);
        copied = tag.nonce->second;
      } else {
        out.append(html.substr(copied, tag.name_end - copied)).append(" ").append(attribute);
        copied = tag.name_end;
      }
    }
    i = tag.end;
    if (is_raw_text(tag.name)) {
      std::size_t close = ifind(html, "</" + tag.name, i);
      // The scan stops at the end tag; without one, the rest is text.
      i = close == std::string_view::npos ? html.size() : close;
    }
  }
  out.append(html.substr(copied));
  return out;
}

}  // namespace vlt::pack
