/*
 * Checks every id and secret before a backend sees them. The public get, set and remove run the
 * checks and call the matching *_impl only when these pass; a refusal comes back as a
 * SecretResult, not as an exception. The problem texts are sentence endings, made to follow the
 * name of the argument at fault.
 */
#include "secret_store.h"

#include <algorithm>
#include <utility>

namespace vlt {
namespace {

// Spelled out as ASCII ranges, so the answer does not depend on the locale and any byte from 0x80
// up is refused.
bool plain_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':';
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool valid_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t extra;
    unsigned min;
    unsigned cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, cp = b & 0x07;
    } else {
      return false;
    }
    // Keeps the loop below inside the text: for the two bytes E2 82, extra is 2 and 2 <= 2, so the
    // sequence is refused. i is below size() here, so the subtraction cannot wrap.
    if (text.size() - i <= extra) return false;  // cut off
    for (size_t k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // `min` catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 a two-byte form must
    // reach. ED A0 80 decodes to 0xD800 and is refused as a surrogate, while E2 82 AC gives 0x20AC
    // and passes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string_view kind_name(SecretKind kind) { return kind == SecretKind::site ? "site" : "ai-key"; }

SecretResult SecretResult::found(std::optional<std::string> secret) {
  SecretResult result;
  result.secret = std::move(secret);
  return result;
}

SecretResult SecretResult::done() { return {}; }

SecretResult SecretResult::fail(SecretFailure failure, std::string detail) {
  SecretResult result;
  result.failure = failure;
  result.detail = std::move(detail);
  return result;
}

std::optional<std::string> secret_id_problem(const SecretId& id) {
  if (id.kind == SecretKind::ai_key) {
    if (!id.site.empty()) return "must be empty for the AI key";
    return std::nullopt;
  }
  if (id.site.empty()) return "must not be empty";
  // Counts bytes; the character check below lets only ASCII through, so in an accepted id bytes
  // and characters are the same number.
  if (id.site.size() > kMaxSiteIdBytes) {
    return "must be at most " + std::to_string(kMaxSiteIdBytes) + " characters long";
  }
  if (!std::all_of(id.site.begin(), id.site.end(), plain_id_char)) {
    return "may hold only letters, digits and - _ . :";
  }
  return std::nullopt;
}

std::optional<std::string> secret_text_problem(std::string_view secret) {
  if (secret.empty()) return "must not be empty";
  if (secret.size() > kMaxSecretBytes) {
    return "must be at most " + std::to_string(kMaxSecretBytes) + " bytes long";
  }
  // Needs its own check, since valid_utf8 accepts a zero byte as a one-byte character.
  if (secret.find('\0') != std::string_view::npos) return "must not contain a NUL character";
  if (!valid_utf8(secret)) return "must be UTF-8 text";
  return std::nullopt;
}

SecretResult SecretStore::get(const SecretId& id) {
  if (auto problem = secret_id_problem(id)) return SecretResult::fail(SecretFailure::bad_id, *problem);
  return get_impl(id);
}

SecretResult SecretStore::set(const SecretId& id, std::string_view secret) {
  // The id is judged first, so when both are bad the caller hears bad_id only.
  if (auto problem = secret_id_problem(id)) return SecretResult::fail(SecretFailure::bad_id, *problem);
  if (auto problem = secret_text_problem(secret)) {
    return SecretResult::fail(SecretFailure::bad_secret, *problem);
  }
  return set_impl(id, secret);
}

SecretResult SecretStore::remove(const SecretId& id) {
  if (auto problem = secret_id_problem(id)) return SecretResult::fail(SecretFailure::bad_id, *problem);
  return remove_impl(id);
}

}  // namespace vlt
