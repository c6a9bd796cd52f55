// Saves downloads the page starts (export links to blob: addresses) into one folder, under the
// suggested name made safe, never over an existing file.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "glib_ptr.h"

namespace vlt {

class DownloadSaver {
 public:
  DownloadSaver(WebKitWebContext* context, std::string folder);
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;

  const std::string& folder() const { return folder_; }

 private:
  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer folder);

  std::string folder_;
  glib::SignalConnection started_;
};

// The user's download folder: XDG's, else ~/Downloads.
std::string user_download_folder();

}  // namespace vlt
