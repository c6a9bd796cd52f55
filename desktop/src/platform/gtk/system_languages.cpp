// GLib's list (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, each with its shorter forms): the one
// WebKitGTK gives the page as the browser's languages, so both pick alike.
#include "system_languages.h"

#include <glib.h>

namespace vlt {

std::vector<std::string> system_languages() {
  std::vector<std::string> tags;
  for (const gchar* const* name = g_get_language_names(); name && *name; ++name) tags.emplace_back(*name);
  return tags;
}

}  // namespace vlt
