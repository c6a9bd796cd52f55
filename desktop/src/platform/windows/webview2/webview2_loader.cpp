#include "webview2_loader.h"

#include <filesystem>

namespace vlt {
namespace {

std::filesystem::path program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  // A path that does not fit makes GetModuleFileNameW return the buffer's size, so only a smaller
  // result is complete; otherwise the buffer doubles, 260 to 520 and on.
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

}  // namespace

WebView2Loader::WebView2Loader() {
  std::wstring dll = (program_folder() / L"WebView2Loader.dll").wstring();
  module_ = LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module_) {
    load_result_ = HRESULT_FROM_WIN32(GetLastError());
    return;
  }
  create_ = reinterpret_cast<CreateFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "CreateCoreWebView2EnvironmentWithOptions")));
  version_ = reinterpret_cast<VersionFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "GetAvailableCoreWebView2BrowserVersionString")));
  if (!create_ || !version_) {
    load_result_ = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    create_ = nullptr;
    version_ = nullptr;
  }
}

WebView2Loader::~WebView2Loader() {
  if (module_) FreeLibrary(module_);
}

HRESULT WebView2Loader::runtime_version(std::wstring& version) const {
  if (!version_) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  LPWSTR text = nullptr;
  HRESULT hr = version_(nullptr, &text);
  if (SUCCEEDED(hr) && !text) hr = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);  // no runtime found
  if (text) {
    version = text;
    // The string comes from the COM task allocator, so it is copied first and then released with
    // the matching call.
    CoTaskMemFree(text);
  }
  return hr;
}

HRESULT WebView2Loader::create_environment(const wchar_t* user_data_folder,
                                           ICoreWebView2EnvironmentOptions* options,
                                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const {
  if (!create_) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  return create_(nullptr, user_data_folder, options, handler);
}

}  // namespace vlt
