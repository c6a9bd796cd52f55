/*
 * Picks a content type by combining a look at the leading bytes with a table of extensions.
 * content_type_for() works out the extension's type first, returns it at once for SVG, and
 * otherwise lets a recognised byte pattern override it. Sniffing tries the fixed signatures, then
 * the two-part container formats, then HTML tags. The returned views refer to string literals, so
 * they stay valid after the key and bytes are gone.
 */
#include "content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vlt {
namespace {

// The patterns are written as sv literals because several contain zero bytes, at which a plain C
// string would end.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// Fixed byte patterns at a fixed offset. WebP, AVIF and MP4 have a second pattern checked below.
constexpr std::array kSignatures = {
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    Signature{0, "\xff\xd8\xff"sv, "image/jpeg"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    Signature{0, "wOFF"sv, "font/woff"},
    Signature{0, "wOF2"sv, "font/woff2"},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "font/ttf"},
    Signature{0, "OTTO"sv, "font/otf"},
    Signature{0, "%PDF-"sv, "application/pdf"},
    Signature{0, "PK\x03\x04"sv, "application/zip"},
    Signature{0, "\x1f\x8b\x08"sv, "application/gzip"},
    Signature{0, "\x00" "asm"sv, "application/wasm"},
};

// Leading tags that mark an HTML document (the web's sniffing table), each followed by a space or
// '>' so that "<b" does not match "<body" by accident and "<bogus" matches nothing.
constexpr std::array kHtmlTags = {"<!doctype html"sv, "<html"sv, "<head"sv, "<script"sv,
                                  "<iframe"sv, "<h1"sv, "<div"sv, "<font"sv, "<table"sv, "<a"sv,
                                  "<style"sv, "<title"sv, "<b"sv, "<body"sv, "<br"sv, "<p"sv,
                                  "<!--"sv};

// Only text is lowered, so lower_prefix must already be lower case. The cast to unsigned char
// matters because std::tolower is undefined for negative values other than EOF.
bool iequals_prefix(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower_prefix[i]) return false;
  }
  return true;
}

bool looks_like_html(std::string_view bytes) {
  if (bytes.starts_with("\xef\xbb\xbf")) bytes.remove_prefix(3);
  std::size_t start = bytes.find_first_not_of(" \t\n\f\r");
  if (start == std::string_view::npos) return false;
  bytes.remove_prefix(start);
  for (std::string_view tag : kHtmlTags) {
    // The tag must be followed by one more byte, so a body of just "<p" does not match. "<!DOCTYPE
    // html>" does, through the case-insensitive prefix and the final '>'.
    if (iequals_prefix(bytes, tag) && bytes.size() > tag.size() &&
        (bytes[tag.size()] == ' ' || bytes[tag.size()] == '>')) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::string_view bytes) {
  for (const Signature& s : kSignatures) {
    // substr() throws when the offset lies past the end, so the offset is clamped; a short body
    // then yields an empty view that matches no signature.
    if (bytes.substr(std::min(s.offset, bytes.size())).starts_with(s.magic)) return s.type;
  }
  // RIFF is a container shared with other formats, so the form type at bytes 8 to 11 has to be
  // checked as well; bytes 4 to 7 hold a length.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
    return "image/webp";
  }
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp") {
    std::string_view brand = bytes.substr(8, 4);
    // AVIF and MP4 share the "ftyp" box and differ in the brand after it. Any brand other than
    // these two, "isom" for example, is reported as MP4.
    if (brand == "avif" || brand == "avis") return "image/avif";
    return "video/mp4";
  }
  if (looks_like_html(bytes)) return "text/html";
  return std::nullopt;
}

std::string_view content_type_for_extension(std::string_view key) {
  std::string_view name = key.substr(key.rfind('/') + 1);  // npos + 1 == 0
  // The last dot counts, so "app.min.js" gives "js". In "/v1.2/readme" the dot belongs to an
  // earlier segment, and the name has no extension.
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

  // The count is part of the type: another row needs a higher number, or the array does not
  // compile.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTable = {{
      {"css", "text/css"},        {"less", "text/css"},
      {"sass", "text/css"},       {"styl", "text/css"},
      {"csv", "text/csv"},        {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},  {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},       {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},   {"txt", "text/plain"},
      {"bin", "application/octet-stream"},
      {"", "application/octet-stream"},  // "name." has no extension either
  }};
  for (const auto& [e, type] : kTable) {
    if (e == ext) return type;
  }
  // Reached by extensions outside the table: "notes.md" gives text/html, whereas a name without a
  // dot has already returned application/octet-stream.
  return "text/html";
}

std::string_view content_type_for(std::string_view key, std::string_view bytes) {
  std::string_view by_extension = content_type_for_extension(key);
  // An SVG that opens with "<!-- " would otherwise match the HTML tags and be served as text/html.
  if (by_extension == "image/svg+xml") return by_extension;  // SVG is XML text: never sniffed
  if (auto sniffed = sniff_content_type(bytes)) return *sniffed;
  return by_extension;
}

}  // namespace vlt
