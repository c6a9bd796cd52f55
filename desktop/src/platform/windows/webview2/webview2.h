// WebView2's header as MinGW can take it: shim/ supplies the EventToken.h name, and the interface
// ids it declares are defined in the generated webview2_iids.cpp (MinGW has no WebView2Guid.lib).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <oaidl.h>

#include <WebView2.h>
