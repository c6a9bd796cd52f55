// The shell's content policy: the configured directive list, and the header of an HTML answer with
// its fresh nonces and hash sources added to script-src and style-src.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vlt {

struct PolicyDirective {
  std::string_view name;
  std::span<const std::string_view> sources;
};

// The configured policy, directives in order.
std::span<const PolicyDirective> configured_policy();

// What one HTML answer adds to a directive: 'nonce-…' sources, then hash sources.
struct PolicyAdditions {
  std::vector<std::string> nonces;                 // bare numbers
  std::vector<std::span<const std::string_view>> hash_lists;  // quoted 'sha256-…' sources

  bool empty() const;
};

// "name src src; name src …". A directive that receives additions gets 'self' first if it lacks
// it; a directive that receives nothing is written exactly as configured.
std::string compose_policy(std::span<const PolicyDirective> base, const PolicyAdditions& script,
                           const PolicyAdditions& style);

}  // namespace vlt
