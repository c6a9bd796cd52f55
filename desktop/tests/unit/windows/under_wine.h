// Whether these tests run under Wine, whose ntdll alone exports wine_get_version: a test that
// meets something Wine does not do says so and skips only there.
#pragma once

#include <windows.h>

namespace vlt::test {

inline bool under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace vlt::test
