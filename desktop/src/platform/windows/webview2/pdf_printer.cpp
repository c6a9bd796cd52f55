#include "pdf_printer.h"

#include <future>
#include <string>

#include "com_handler.h"

namespace vlt {

void PdfPrinter::attach(std::shared_ptr<WindowQueue> queue, ICoreWebView2* view,
                                std::filesystem::path folder) {
  std::lock_guard<std::mutex> hold(mutex_);
  queue_ = std::move(queue);
  view_ = view;
  folder_ = std::move(folder);
}

void PdfPrinter::detach() {
  std::lock_guard<std::mutex> hold(mutex_);
  queue_.reset();
  view_ = nullptr;
  folder_.clear();
}

std::filesystem::path PdfPrinter::folder() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return folder_;
}

void PdfPrinter::print_pdf(const std::filesystem::path& file) {
  std::shared_ptr<WindowQueue> queue;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    queue = queue_;
  }
  if (!queue) throw CommandError("The window is closed.");
  auto outcome = std::make_shared<PrintOutcome>();  // held by the work alone: dropped, it tells
  std::future<std::string> told = outcome->promise.get_future();
  queue->post([this, outcome, file] {
    ComPtr<ICoreWebView2_7> printing;
    if (view_) view_->QueryInterface(IID_ICoreWebView2_7, reinterpret_cast<void**>(printing.put()));
    if (!printing) return outcome->settle("This WebView2 runtime cannot print to PDF.");
    auto* handler = ComHandler<ICoreWebView2PrintToPdfCompletedHandler, HRESULT, BOOL>::make(
        IID_ICoreWebView2PrintToPdfCompletedHandler, [outcome](HRESULT hr, BOOL ok) {
          outcome->settle(SUCCEEDED(hr) && ok ? "" : "The page could not be printed.");
          return S_OK;
        });
    HRESULT hr = printing->PrintToPdf(file.wstring().c_str(), nullptr, handler);
    handler->Release();
    if (FAILED(hr)) outcome->settle("The page could not be printed.");
  });
  await_print(std::move(told), time_limit);
}

}  // namespace vlt
