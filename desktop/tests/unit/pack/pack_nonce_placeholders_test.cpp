#include "nonce_placeholders.h"

#include <gtest/gtest.h>

#include "asset_table.h"
#include "pack_error.h"

namespace vlt::pack {
namespace {

// The tests spell placeholders as S and J; the real ones contain control characters.
std::string readable(std::string text) {
  for (auto [token, letter] : {std::pair{kStyleNoncePlaceholder, "S"}, std::pair{kScriptNoncePlaceholder, "J"}}) {
    for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), letter);
  }
  return text;
}

TEST(NoncePlaceholders, InlineElementsOnly) {
  static const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<style>a{}</style>", "<style nonce=\"S\">a{}</style>"},
      {"<script>x()</script>", "<script nonce=\"J\">x()</script>"},
      {"<STYLE media=print>a{}</STYLE>", "<STYLE nonce=\"S\" media=print>a{}</STYLE>"},
      {"<script type=\"module\">x()</script>", "<script nonce=\"J\" type=\"module\">x()</script>"},
      {"<script src=\"app.js\"></script>", "<script src=\"app.js\"></script>"},
      {"<script defer src=app.js></script>", "<script defer src=app.js></script>"},
      {"<script SRC = 'a.js'></script>", "<script SRC = 'a.js'></script>"},
      // "src" inside another attribute's value is not a src attribute.
      {"<script data-x=\"src=a.js\">x()</script>", "<script nonce=\"J\" data-x=\"src=a.js\">x()</script>"},
      {"<script data-src=a.js>x()</script>", "<script nonce=\"J\" data-src=a.js>x()</script>"},
      // A fixed nonce is replaced: it would be the same in every answer.
      {"<style nonce=\"abc\">a{}</style>", "<style nonce=\"S\">a{}</style>"},
      {"<script nonce=abc id=x>x()</script>", "<script nonce=\"J\" id=x>x()</script>"},
      // Tags inside comments and inside raw text are not elements.
      {"<!-- <style>a{}</style> --><p>", "<!-- <style>a{}</style> --><p>"},
      {"<script>let s = '<style>';</script>", "<script nonce=\"J\">let s = '<style>';</script>"},
      {"<title><script></title>", "<title><script></title>"},
      {"<textarea><style></textarea><style>", "<textarea><style></textarea><style nonce=\"S\">"},
      // Look-alike names are other elements.
      {"<styles><scripts>", "<styles><scripts>"},
      {"<link rel=stylesheet href=app.css>", "<link rel=stylesheet href=app.css>"},
      {"a < b <3 </style>", "a < b <3 </style>"},
      {"<style", "<style nonce=\"S\""},  // cut off at the end of the file
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readable(insert_nonce_placeholders(c.in)), c.out) << c.in;
  }
}

TEST(NoncePlaceholders, RefusesInputThatAlreadyHoldsAPlaceholder) {
  for (std::string_view token : {kStyleNoncePlaceholder, kScriptNoncePlaceholder}) {
    std::string html = "<p>" + std::string(token) + "</p>";
    EXPECT_THROW(insert_nonce_placeholders(html), PackError);
  }
}

}  // namespace
}  // namespace vlt::pack
