// The options the WebView2 environment is created with, as COM objects of our own (the SDK's
// WebView2EnvironmentOptions.h needs WRL): browser arguments, the user's language (left empty, the
// page would see the runtime's own language list), the target runtime version, and the
// registration of veltrano:// as a secure scheme with an authority, so the page keeps the same
// origin, and so the same storage and policy, as on Linux.
#pragma once

#include <string>

#include "webview2.h"

namespace vlt {

// The runtime version this program is built against: the loader refuses older runtimes.
inline constexpr const wchar_t* kTargetRuntimeVersion = L"131.0.2903.40";

// One reference, handed to the caller. `language` is a tag such as L"de-DE".
ICoreWebView2EnvironmentOptions* make_environment_options(const std::wstring& browser_arguments,
                                                          const std::wstring& language);

}  // namespace vlt
