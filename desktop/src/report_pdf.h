// The report as a PDF: the bridge command save_report_pdf, which prints the page shown now (its
// print style shows only the report) into a new file in the download folder. The name is the
// page's suggestion checked here; the folder and the printing belong to the platform's printer.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "bridge.h"

namespace vlt {

inline constexpr std::string_view kReportPdfCommand = "save_report_pdf";

// Prints the page into a PDF. Implemented by the platform; a fake stands in for tests.
class PagePrinter {
 public:
  virtual ~PagePrinter() = default;
  // The folder reports go to; empty while there is no page to print.
  virtual std::filesystem::path folder() const = 0;
  // Writes the page, laid out for print on A4, to `file` (which does not exist yet). Blocks until
  // the file is complete; throws CommandError with a one-sentence reason when it is not.
  virtual void print_pdf(const std::filesystem::path& file) = 0;
};

// A print job's outcome, from the window's thread to the worker waiting on it: an empty reason
// means written. The first word stands, since a runtime may fail at the call and still call back.
struct PrintOutcome {
  std::promise<std::string> promise;
  bool settled = false;  // the window's thread only
  void settle(std::string reason);
};

// The worker's wait for `told` (the outcome's future, held apart from the job so that a job
// dropped unrun breaks it): returns once written; otherwise throws CommandError with the reason,
// when `limit` passes, or when the job was dropped (its window closed).
void await_print(std::future<std::string> told, std::chrono::seconds limit);

// A report file name as the page makes it: "vlt-report-<site>-<period>.pdf" (the site's label or
// host), only letters, digits, dots and hyphens, at most 120 characters; empty when it is not one.
std::string checked_report_name(std::string_view name);

// What the command does with its arguments: checks the name, finds a free file in the printer's
// folder (`exists` tells taken names) and prints there. -> { "path": the file written }.
Json save_report_pdf(PagePrinter& printer, const Json& args,
                     const std::function<bool(const std::filesystem::path&)>& exists);

void register_report_commands(Bridge& bridge, std::shared_ptr<PagePrinter> printer);

}  // namespace vlt
