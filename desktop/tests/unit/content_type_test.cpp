/*
 * Checks how an answer's media type is chosen, first from the key's extension alone and then with
 * the content's leading bytes taken into account. A recognised signature outranks the extension,
 * and content without one falls back to the extension's type. The second table therefore pairs
 * signatures with extensions that disagree, to show which side wins.
 */
#include "content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace vlt {
namespace {

using namespace std::string_literals;

// A name with no dot in its last segment gives application/octet-stream, while an extension
// missing from the table gives text/html. /v/2.4.26 counts as the second kind, because its last
// segment ends in ".26".
TEST(ContentType, ExtensionTable) {
  static const struct {
    const char* key;
    const char* type;
  } cases[] = {
      {"/app.css", "text/css"},
      {"/a.less", "text/css"},
      {"/a.sass", "text/css"},
      {"/a.styl", "text/css"},
      {"/a.csv", "text/csv"},
      {"/index.html", "text/html"},
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/app.js", "text/javascript"},
      {"/mod.mjs", "text/javascript"},
      {"/versions.json", "application/json"},
      {"/data.jsonld", "application/ld+json"},
      {"/clip.mp4", "video/mp4"},
      {"/doc.rtf", "application/rtf"},
      {"/logo.svg", "image/svg+xml"},
      {"/notes.txt", "text/plain"},
      {"/blob.bin", "application/octet-stream"},
      {"/LICENSE", "application/octet-stream"},
      {"/chart.sri", "text/html"},           // unknown extensions fall to text/html
      {"/icons/icon-64.png", "text/html"},   // no table row: only sniffing makes it image/png
      {"/APP.JS", "text/javascript"},        // extensions compare case-insensitively
      {"/v/2.4.26/stable/app.js", "text/javascript"},
      {"/v/2.4.26", "text/html"},            // dots in folder names are not extensions...
      {"/v.d/readme", "application/octet-stream"},  // ...nor in earlier segments
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_type_for_extension(c.key), c.type) << c.key;
  }
}

// The rows cover both directions: /photo.bin with a JPEG signature becomes image/jpeg, while
// /short.png, with three of the eight PNG signature bytes, is not recognised and gets what its
// extension gives, text/html. Markup is matched regardless of case and after leading white space,
// but the tag name has to be a known one and be complete.
TEST(ContentType, LeadingBytesBeforeExtension) {
  static const struct {
    const char* key;
    // A std::string built from literals with the s suffix, because many signatures contain zero
    // bytes; a plain C string would end at the first one, leaving the icon row empty. In the MP4
    // row the literal is split after \x18, since the f of "ftyp" would otherwise be read as
    // another hex digit.
    std::string bytes;
    const char* type;
  } cases[] = {
      {"/icons/icon-64.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "image/png"},
      {"/photo.bin", "\xff\xd8\xff\xe0\0\x10JFIF"s, "image/jpeg"},
      {"/anim.txt", "GIF89a\x01\0\x01\0"s, "image/gif"},
      {"/img.json", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
      {"/font.bin", "wOF2\0\x01\0\0"s, "font/woff2"},
      {"/font.css", "wOFF\0\x01\0\0"s, "font/woff"},
      {"/doc", "%PDF-1.7\n"s, "application/pdf"},
      {"/pack.js", "PK\x03\x04\x14\0"s, "application/zip"},
      {"/favicon.ico", "\0\0\x01\0\x01\0"s, "image/vnd.microsoft.icon"},
      {"/clip", "\0\0\0\x18" "ftypmp42"s, "video/mp4"},
      {"/page.sri", "<!DOCTYPE html>\n<html>"s, "text/html"},
      {"/page.txt", "  \n<!doctype HTML><p>x"s, "text/html"},
      {"/page.json", "<p>hello</p>"s, "text/html"},
      {"/page.bin", "<!-- note -->"s, "text/html"},
      // Text that only resembles markup keeps its extension's type.
      {"/app.js", "<bogus>"s, "text/javascript"},
      {"/app.js", "<body"s, "text/javascript"},  // no terminating space or '>'
      {"/app.js", "const html = '<p>';"s, "text/javascript"},
      {"/versions.json", "[\"2.4.26\"]"s, "application/json"},
      {"/empty.css", ""s, "text/css"},
      {"/short.png", "\x89PN"s, "text/html"},  // truncated signature
      // SVG is decided by its extension even when it starts like HTML.
      {"/logo.svg", "<!DOCTYPE html><svg>"s, "image/svg+xml"},
      {"/icons/logo.SVG", "<svg xmlns='http://www.w3.org/2000/svg'/>"s, "image/svg+xml"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_type_for(c.key, c.bytes), c.type) << c.key << " " << c.bytes;
  }
}

}  // namespace
}  // namespace vlt
