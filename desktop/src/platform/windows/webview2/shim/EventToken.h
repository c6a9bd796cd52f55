// WebView2.h includes "EventToken.h" as the Windows SDK spells it; MinGW-w64 ships the same
// declarations as eventtoken.h, and this build runs on a case-sensitive file system.
#pragma once
#include <eventtoken.h>
