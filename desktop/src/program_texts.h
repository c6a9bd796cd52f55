// The program's own few texts (those the page does not show) in the page's languages; the language
// they are shown in is program_language.h's.
#pragma once

#include <string_view>

namespace vlt {

enum class ProgramText {
  kSandboxNotice,  // the window's bar when the web processes run without their sandbox
  kNoRuntime,      // Windows without the WebView2 runtime
  kNoLoader,       // Windows without WebView2Loader.dll beside the program
  // Windows, a start that fails after the runtime was found; the program adds the error code.
  kNoWindow,         // the main window could not be made
  kWebViewFailed,    // the runtime's environment or controller failed
  kDataFolderBusy,   // the web view's data folder still held by a closing run, after one retry
  kNoFirstPage,      // the start page did not load
  kWebViewStopped,   // the runtime's browser process ended under a running window
};

// The text in `language` ("en", "de", "es", "fr" or "ja"); English for any other.
std::string_view program_text(ProgramText text, std::string_view language);

}  // namespace vlt
