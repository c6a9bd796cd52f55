#include "download_saver.h"

#include <filesystem>
#include <system_error>

#include "download_name.h"

namespace vlt {

DownloadSaver::DownloadSaver(WebKitWebContext* context, std::string folder)
    : folder_(std::move(folder)), started_(context, "download-started", on_started, this) {}

void DownloadSaver::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  // A name that appears between our choice and the write makes the download fail rather than
  // replace the file.
  webkit_download_set_allow_overwrite(download, FALSE);
  // The download carries its own copy of the folder: it may outlive the saver and its context.
  auto* folder = new std::string(static_cast<DownloadSaver*>(self)->folder_);
  g_signal_connect_data(
      download, "decide-destination", G_CALLBACK(on_decide_destination), folder,
      [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags{});
}

gboolean DownloadSaver::on_decide_destination(WebKitDownload* download, gchar* suggested,
                                              gpointer data) {  // data: the folder
  const std::string& folder = *static_cast<const std::string*>(data);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto target = free_destination(folder, sanitize_download_name(suggested ? suggested : ""), name_taken);
  if (!target) {
    webkit_download_cancel(download);
    return TRUE;
  }
  glib::chars_ptr uri(g_filename_to_uri(target->c_str(), nullptr, nullptr));
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

std::string user_download_folder() {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir) return dir;
  return (std::filesystem::path(g_get_home_dir()) / "Downloads").string();
}

}  // namespace vlt
