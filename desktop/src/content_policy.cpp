#include "content_policy.h"

#include <algorithm>
#include <array>

#include "local_origin.h"

namespace vlt {
namespace {

using namespace std::string_view_literals;

// Plain-http loopback is admitted for the local model servers and the stand-in site; no other
// plain-http address is. An IPv6 literal cannot be written as a policy source, so [::1] stays out.
constexpr std::array kDefaultSrc = {"'self'"sv};
constexpr std::array kConnectSrc = {"'self'"sv, "https:"sv, kLocalOrigin,
                                    "http://localhost:*"sv, "http://127.0.0.1:*"sv};
constexpr std::array kScriptSrc = {"'self'"sv};
constexpr std::array kStyleSrc = {"'self'"sv, "'unsafe-inline'"sv};
constexpr std::array kImgSrc = {"'self'"sv, "data:"sv, "blob:"sv};
constexpr std::array kFontSrc = {"'self'"sv, "data:"sv};

constexpr std::array kConfigured = {
    PolicyDirective{"default-src", kDefaultSrc}, PolicyDirective{"connect-src", kConnectSrc},
    PolicyDirective{"script-src", kScriptSrc},   PolicyDirective{"style-src", kStyleSrc},
    PolicyDirective{"img-src", kImgSrc},         PolicyDirective{"font-src", kFontSrc},
};

void append_directive(std::string& out, std::string_view name,
                      std::span<const std::string_view> sources, const PolicyAdditions* extra) {
  if (!out.empty()) out += "; ";
  out += name;
  for (std::string_view s : sources) {
    out += ' ';
    out += s;
  }
  if (extra == nullptr || extra->empty()) return;
  if (std::find(sources.begin(), sources.end(), "'self'"sv) == sources.end()) out += " 'self'";
  for (const std::string& n : extra->nonces) {
    out += " 'nonce-";
    out += n;
    out += '\'';
  }
  for (auto list : extra->hash_lists) {
    for (std::string_view h : list) {
      out += ' ';
      out += h;
    }
  }
}

}  // namespace

std::span<const PolicyDirective> configured_policy() { return kConfigured; }

bool PolicyAdditions::empty() const {
  return nonces.empty() &&
         std::all_of(hash_lists.begin(), hash_lists.end(), [](auto l) { return l.empty(); });
}

std::string compose_policy(std::span<const PolicyDirective> base, const PolicyAdditions& script,
                           const PolicyAdditions& style) {
  std::size_t extra = 0;
  for (const PolicyAdditions* a : {&script, &style}) {
    extra += 50 * a->nonces.size();
    for (auto list : a->hash_lists) extra += 56 * list.size();  // 'sha256-' + 44 + quotes, space
  }
  std::string out;
  out.reserve(256 + extra);
  bool saw_script = false, saw_style = false;
  for (const PolicyDirective& d : base) {
    const PolicyAdditions* extra = nullptr;
    if (d.name == "script-src") extra = &script, saw_script = true;
    if (d.name == "style-src") extra = &style, saw_style = true;
    append_directive(out, d.name, d.sources, extra);
  }
  // A policy without the directive would fall back to default-src; adding one that admits only
  // 'self' plus the additions keeps that meaning for files and allows the nonced elements.
  if (!saw_script && !script.empty()) append_directive(out, "script-src", {}, &script);
  if (!saw_style && !style.empty()) append_directive(out, "style-src", {}, &style);
  return out;
}

}  // namespace vlt
