#include "download_saver.h"

#include <string>

#include "com_handler.h"
#include "download_name.h"
#include "wide_text.h"

namespace vlt {

HRESULT place_download(ICoreWebView2DownloadStartingEventArgs* args, const std::filesystem::path& folder) {
  CoString suggested;
  if (folder.empty() || FAILED(args->get_ResultFilePath(suggested.put()))) return args->put_Cancel(TRUE);
  std::string name = sanitize_download_name(from_wide(suggested.get()));
  auto target = free_destination(folder, name, name_taken);
  if (!target) return args->put_Cancel(TRUE);
  args->put_ResultFilePath(target->wstring().c_str());
  return args->put_Handled(TRUE);
}

}  // namespace vlt
