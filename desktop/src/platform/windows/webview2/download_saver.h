// Where a download started by the page is saved: the user's Downloads folder under the page's name
// (as written, in UTF-8), never over another file, and without the web view's own dialog.
#pragma once

#include <filesystem>

#include "webview2.h"

namespace vlt {

// For DownloadStarting. With no `folder` (no Downloads folder could be found) the download is
// refused rather than written into whatever the working folder is.
HRESULT place_download(ICoreWebView2DownloadStartingEventArgs* args, const std::filesystem::path& folder);

}  // namespace vlt
