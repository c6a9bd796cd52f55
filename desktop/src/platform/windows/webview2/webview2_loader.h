// WebView2Loader.dll, loaded from the program's own folder (never from the search path), and the two
// calls of it the program makes.
#pragma once

#include <optional>
#include <string>

#include "webview2.h"

namespace vlt {

class WebView2Loader {
 public:
  WebView2Loader();
  ~WebView2Loader();
  WebView2Loader(const WebView2Loader&) = delete;
  WebView2Loader& operator=(const WebView2Loader&) = delete;

  bool loaded() const { return create_ != nullptr; }
  // Why it is not loaded: the system's error for the file or for a missing entry point.
  HRESULT load_result() const { return load_result_; }
  // The installed runtime's version, or the loader's failure (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
  // when there is none).
  HRESULT runtime_version(std::wstring& version) const;
  HRESULT create_environment(const wchar_t* user_data_folder, ICoreWebView2EnvironmentOptions* options,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const;

 private:
  using CreateFn = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                            ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  using VersionFn = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
  HMODULE module_ = nullptr;
  HRESULT load_result_ = S_OK;
  CreateFn create_ = nullptr;
  VersionFn version_ = nullptr;
};

}  // namespace vlt
