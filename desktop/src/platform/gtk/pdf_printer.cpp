#include "pdf_printer.h"

#include <future>
#include <string>
#include <string_view>
#include <utility>

#include <gtk/gtkunixprint.h>

#include "glib_ptr.h"
#include "ui_thread.h"

namespace vlt {

struct PdfPrinter::Job {
  std::shared_ptr<PdfPrinter> printer;
  std::filesystem::path file;
  PrintOutcome outcome;
  glib::chars_ptr uri;
  std::string printer_name;  // GTK's print-to-file printer, named in the user's language
  bool from_file_backend = false;
  glib::object_ptr<WebKitPrintOperation> operation;
  glib::SignalConnection finished;
  glib::SignalConnection failed;

  void settle(std::string reason) { outcome.settle(std::move(reason)); }
};

namespace {

using JobPtr = std::shared_ptr<PdfPrinter::Job>;

// The job outlives its operation's signals: it is dropped on a later turn of the loop.
void drop_later(JobPtr* holder) {
  g_idle_add([](gpointer data) -> gboolean {
    delete static_cast<JobPtr*>(data);
    return G_SOURCE_REMOVE;
  }, holder);
}

// One sentence for the page, which puts it after its own "could not be saved".
std::string sentence(std::string text) {
  if (text.empty()) return "Printing failed.";
  if (text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
  return text;
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* holder = static_cast<JobPtr*>(data);
  (*holder)->settle(sentence(error && error->message ? error->message : ""));
}

void on_finished(WebKitPrintOperation*, gpointer data) {
  auto* holder = static_cast<JobPtr*>(data);
  std::error_code ec;
  bool written = std::filesystem::file_size((*holder)->file, ec) > 0 && !ec;
  (*holder)->settle(written ? "" : "No file was written.");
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

// GTK names the printer that writes files in the user's language ("In Datei drucken"), and WebKit
// looks the settings' printer up by that name: it is found by what it is. The file backend's
// printer is virtual and takes PDF; another virtual one that takes PDF serves when it is missing.
gboolean pick_printer(GtkPrinter* printer, gpointer data) {
  PdfPrinter::Job& job = **static_cast<JobPtr*>(data);
  if (!gtk_printer_is_virtual(printer) || !gtk_printer_accepts_pdf(printer)) return FALSE;
  GtkPrintBackend* backend = gtk_printer_get_backend(printer);
  bool file_backend = backend && std::string_view(G_OBJECT_TYPE_NAME(backend)) == "GtkPrintBackendFile";
  if (job.printer_name.empty() || (file_backend && !job.from_file_backend)) {
    job.printer_name = gtk_printer_get_name(printer);
    job.from_file_backend = file_backend;
  }
  return file_backend ? TRUE : FALSE;  // TRUE ends the listing
}

}  // namespace

void PdfPrinter::attach(WebKitWebView* view, std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  view_ = view;
  folder_ = std::move(folder);
}

void PdfPrinter::detach() {
  std::lock_guard lock(mutex_);
  view_ = nullptr;
  folder_.clear();
}

std::filesystem::path PdfPrinter::folder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

WebKitWebView* PdfPrinter::view() const {
  std::lock_guard lock(mutex_);
  return view_;
}

gboolean PdfPrinter::start(gpointer data) {
  auto* holder = static_cast<JobPtr*>(data);
  Job& job = **holder;
  if (!job.printer->view()) {
    job.settle("The window is closed.");
    delete holder;
    return G_SOURCE_REMOVE;
  }
  job.uri.reset(g_filename_to_uri(job.file.c_str(), nullptr, nullptr));
  if (!job.uri) {
    job.settle("The file name cannot be used.");
    delete holder;
    return G_SOURCE_REMOVE;
  }
  // The listing ends, at once or on a later turn of the loop, in print_listed, which owns the holder.
  gtk_enumerate_printers(pick_printer, holder, print_listed, FALSE);
  return G_SOURCE_REMOVE;
}

void PdfPrinter::print_listed(gpointer data) {
  auto* holder = static_cast<JobPtr*>(data);
  Job& job = **holder;
  WebKitWebView* view = job.printer->view();
  if (!view || job.printer_name.empty()) {
    job.settle(view ? "GTK offers no printer that writes PDF files." : "The window is closed.");
    delete holder;
    return;
  }
  glib::object_ptr<GtkPrintSettings> settings(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), job.printer_name.c_str());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, job.uri.get());
  auto setup = a4_setup();
  job.operation.reset(webkit_print_operation_new(view));
  webkit_print_operation_set_print_settings(job.operation.get(), settings.get());
  webkit_print_operation_set_page_setup(job.operation.get(), setup.get());
  job.failed = glib::SignalConnection(job.operation.get(), "failed", on_failed, holder);
  job.finished = glib::SignalConnection(job.operation.get(), "finished", on_finished, holder);
  webkit_print_operation_print(job.operation.get());
}

void PdfPrinter::print_pdf(const std::filesystem::path& file) {
  auto job = std::make_shared<Job>();
  job->printer = shared_from_this();
  job->file = file;
  std::future<std::string> told = job->outcome.promise.get_future();
  run_on_ui_thread(start, new JobPtr(job));
  // The lock is not held here: the UI thread takes it to find the view.
  await_print(std::move(told), time_limit);
}

}  // namespace vlt
