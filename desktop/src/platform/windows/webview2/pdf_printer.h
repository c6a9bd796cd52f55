// The report as a PDF through WebView2's PrintToPdf, started on the window's thread; the worker
// that asked waits for the file to be complete, or hears at once when the window closes first.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "report_pdf.h"
#include "webview2.h"
#include "window_queue.h"

namespace vlt {

class PdfPrinter : public PagePrinter {
 public:
  // Window's thread: the view and its window's queue from the web view's start to the window's end.
  void attach(std::shared_ptr<WindowQueue> queue, ICoreWebView2* view, std::filesystem::path folder);
  void detach();
  std::filesystem::path folder() const override;
  void print_pdf(const std::filesystem::path& file) override;
  std::chrono::seconds time_limit{120};

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<WindowQueue> queue_;
  ICoreWebView2* view_ = nullptr;  // used on the window's thread only
  std::filesystem::path folder_;
};

}  // namespace vlt
