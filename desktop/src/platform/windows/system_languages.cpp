// The user's display languages in their order ("de-DE", "en-US"), else the user's locale.
#include "system_languages.h"

#include <windows.h>

#include "wide_text.h"

namespace vlt {

std::vector<std::string> system_languages() {
  std::vector<std::string> tags;
  ULONG count = 0;
  ULONG size = 0;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::wstring list(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &size)) {
      for (const wchar_t* tag = list.c_str(); *tag; tag += wcslen(tag) + 1) tags.push_back(from_wide(tag));
    }
  }
  if (tags.empty()) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) tags.push_back(from_wide(name));
  }
  return tags;
}

}  // namespace vlt
