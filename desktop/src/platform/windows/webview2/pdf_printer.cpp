/*
 * Lets a worker wait for WebView2's asynchronous printing. print_pdf posts the job to the window's
 * thread, and a promise brings back a text that is empty on success. It must not be called on the
 * window's thread, whose message loop has to run both the job and its completion.
 */
#include "pdf_printer.h"

#include <future>

#include "com_handler.h"
#include "window_queue.h"

namespace vlt {

void WebView2PdfPrinter::attach(HWND window, ICoreWebView2* view, std::filesystem::path folder) {
  std::lock_guard<std::mutex> hold(mutex_);
  window_ = window;
  view_ = view;
  folder_ = std::move(folder);
}

void WebView2PdfPrinter::detach() {
  std::lock_guard<std::mutex> hold(mutex_);
  window_ = nullptr;
  view_ = nullptr;
  folder_.clear();
}

std::filesystem::path WebView2PdfPrinter::folder() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return folder_;
}

void WebView2PdfPrinter::print_pdf(const std::filesystem::path& file) {
  HWND window;
  {
    // Held just for the copy, so attach and detach are not blocked during the wait.
    std::lock_guard<std::mutex> hold(mutex_);
    window = window_;
  }
  if (!window) throw CommandError("Failed to save the report: the window is closed.");
  // Shared with the callbacks, so a completion that comes after the timeout still has a promise to
  // fill.
  auto done = std::make_shared<std::promise<std::string>>();  // empty text: written
  std::future<std::string> outcome = done->get_future();
  post_to_window(window, [this, done, file] {
    ComPtr<ICoreWebView2_7> printing;
    if (view_) view_->QueryInterface(IID_ICoreWebView2_7, reinterpret_cast<void**>(printing.put()));
    // Answering at once spares the worker the full time limit.
    if (!printing) return done->set_value("this WebView2 runtime cannot print to PDF.");
    auto* handler = ComHandler<ICoreWebView2PrintToPdfCompletedHandler, HRESULT, BOOL>::make(
        IID_ICoreWebView2PrintToPdfCompletedHandler, [done](HRESULT hr, BOOL ok) {
          done->set_value(SUCCEEDED(hr) && ok ? "" : "the page could not be printed.");
          return S_OK;
        });
    HRESULT hr = printing->PrintToPdf(file.wstring().c_str(), nullptr, handler);
    handler->Release();
    if (FAILED(hr)) done->set_value("the page could not be printed.");
  });
  if (outcome.wait_for(time_limit) != std::future_status::ready) {
    throw CommandError("Failed to save the report: printing took too long.");
  }
  std::string problem = outcome.get();
  if (!problem.empty()) throw CommandError("Failed to save the report: " + problem);
}

}  // namespace vlt
