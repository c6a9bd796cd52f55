// The page printer behind save_report_pdf: WebKitGTK's print operation on the window's web view,
// printing to a PDF file with no dialog. Commands call it from a worker thread; the printing
// itself runs on the UI thread and the worker waits for its end.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "report_pdf.h"

namespace vlt {

class PdfPrinter : public PagePrinter, public std::enable_shared_from_this<PdfPrinter> {
 public:
  // UI thread: the window's view and the download folder, from the window's opening to its end.
  void attach(WebKitWebView* view, std::filesystem::path folder);
  void detach();

  std::filesystem::path folder() const override;
  void print_pdf(const std::filesystem::path& file) override;

  // How long a worker waits for a print before giving up; long pages of a slow machine fit.
  std::chrono::seconds time_limit{120};

  struct Job;

 private:
  static gboolean start(gpointer job);
  static void print_listed(gpointer job);
  WebKitWebView* view() const;

  mutable std::mutex mutex_;
  WebKitWebView* view_ = nullptr;  // used on the UI thread only
  std::filesystem::path folder_;
};

}  // namespace vlt
