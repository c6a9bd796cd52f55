// The report as a PDF through WebView2's PrintToPdf, started on the window's thread; the worker
// that asked waits for the file to be complete.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "report_pdf.h"
#include "webview2.h"

namespace vlt {

class WebView2PdfPrinter : public PagePrinter {
 public:
  // Window's thread: the view and its window from the web view's start to the window's end.
  void attach(HWND window, ICoreWebView2* view, std::filesystem::path folder);
  void detach();
  std::filesystem::path folder() const override;
  void print_pdf(const std::filesystem::path& file) override;
  std::chrono::seconds time_limit{120};

 private:
  mutable std::mutex mutex_;
  HWND window_ = nullptr;
  ICoreWebView2* view_ = nullptr;  // used on the window's thread only
  std::filesystem::path folder_;
};

}  // namespace vlt
