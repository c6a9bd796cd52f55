/*
 * Sorts addresses by their leading text alone, without decoding or normalising them.
 * local_request_path makes the origin decision and yields the path; is_local_origin and
 * stays_in_window rest on it, while opens_in_browser is a separate list of prefixes.
 */
#include "local_origin.h"

#include <algorithm>
#include <cctype>

namespace vlt {
namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char may hold for non-ASCII
           // bytes.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::optional<std::string> local_request_path(std::string_view uri) {
  if (!starts_with_nocase(uri, kLocalOrigin)) return std::nullopt;
  std::string_view rest = uri.substr(kLocalOrigin.size());
  // Whatever follows the host must start the path, query or fragment; ':' (port), '@' (user
  // info) or more host characters mean another origin.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;
  }
  // Without '?' or '#' the search gives npos and substr keeps the whole rest.
  std::string_view path = rest.substr(0, rest.find_first_of("?#"));
  return std::string(path);
}

bool is_local_origin(std::string_view uri) { return local_request_path(uri).has_value(); }

bool stays_in_window(std::string_view uri) {
  if (is_local_origin(uri)) return true;
  if (starts_with_nocase(uri, "blob:")) return is_local_origin(uri.substr(5));
  return uri == "about:blank";
}

bool opens_in_browser(std::string_view uri) {
  return starts_with_nocase(uri, "https://") || starts_with_nocase(uri, "http://") ||
         starts_with_nocase(uri, "mailto:");
}

}  // namespace vlt
