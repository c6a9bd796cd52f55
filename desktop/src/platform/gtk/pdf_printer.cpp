#include "pdf_printer.h"

#include <future>
#include <string>
#include <utility>

#include "glib_ptr.h"
#include "ui_thread.h"

namespace vlt {

struct WebViewPdfPrinter::Job {
  std::shared_ptr<WebViewPdfPrinter> printer;
  std::filesystem::path file;
  std::promise<std::string> done;  // empty text: written; else the reason it was not
  bool settled = false;
  glib::object_ptr<WebKitPrintOperation> operation;
  glib::SignalConnection finished;
  glib::SignalConnection failed;

  void settle(std::string reason) {
    if (settled) return;
    settled = true;
    done.set_value(std::move(reason));
  }
};

namespace {

using JobPtr = std::shared_ptr<WebViewPdfPrinter::Job>;

// The job outlives its operation's signals: it is dropped on a later turn of the loop.
void drop_later(JobPtr* holder) {
  g_idle_add([](gpointer data) -> gboolean {
    delete static_cast<JobPtr*>(data);
    return G_SOURCE_REMOVE;
  }, holder);
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* holder = static_cast<JobPtr*>(data);
  (*holder)->settle(error && error->message ? error->message : "the print operation failed");
}

void on_finished(WebKitPrintOperation*, gpointer data) {
  auto* holder = static_cast<JobPtr*>(data);
  std::error_code ec;
  bool written = std::filesystem::file_size((*holder)->file, ec) > 0 && !ec;
  (*holder)->settle(written ? "" : "no file was written");
  (*holder)->finished.reset();
  (*holder)->failed.reset();
  drop_later(holder);
}

glib::object_ptr<GtkPageSetup> a4_setup() {
  glib::object_ptr<GtkPageSetup> setup(gtk_page_setup_new());
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size_and_default_margins(setup.get(), a4);
  gtk_paper_size_free(a4);
  gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
  return setup;
}

}  // namespace

void WebViewPdfPrinter::attach(WebKitWebView* view, std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  view_ = view;
  folder_ = std::move(folder);
}

void WebViewPdfPrinter::detach() {
  std::lock_guard lock(mutex_);
  view_ = nullptr;
  folder_.clear();
}

std::filesystem::path WebViewPdfPrinter::folder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

gboolean WebViewPdfPrinter::start(gpointer data) {
  auto* holder = static_cast<JobPtr*>(data);
  Job& job = **holder;
  WebKitWebView* view = nullptr;
  {
    std::lock_guard lock(job.printer->mutex_);
    view = job.printer->view_;
  }
  if (!view) {
    job.settle("the window is closed");
    delete holder;
    return G_SOURCE_REMOVE;
  }
  glib::chars_ptr uri(g_filename_to_uri(job.file.c_str(), nullptr, nullptr));
  if (!uri) {
    job.settle("the file name cannot be used");
    delete holder;
    return G_SOURCE_REMOVE;
  }
  glib::object_ptr<GtkPrintSettings> settings(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  auto setup = a4_setup();
  job.operation.reset(webkit_print_operation_new(view));
  webkit_print_operation_set_print_settings(job.operation.get(), settings.get());
  webkit_print_operation_set_page_setup(job.operation.get(), setup.get());
  job.failed = glib::SignalConnection(job.operation.get(), "failed", on_failed, holder);
  job.finished = glib::SignalConnection(job.operation.get(), "finished", on_finished, holder);
  webkit_print_operation_print(job.operation.get());
  return G_SOURCE_REMOVE;
}

void WebViewPdfPrinter::print_pdf(const std::filesystem::path& file) {
  auto job = std::make_shared<Job>();
  job->printer = shared_from_this();
  job->file = file;
  std::future<std::string> done = job->done.get_future();
  run_on_ui_thread(start, new JobPtr(job));
  // The lock is not held here: the UI thread takes it to find the view.
  if (done.wait_for(time_limit) != std::future_status::ready) {
    throw CommandError("Failed to save the report: printing did not finish in time.");
  }
  std::string reason = done.get();
  if (!reason.empty()) throw CommandError("Failed to save the report: " + reason + ".");
}

}  // namespace vlt
