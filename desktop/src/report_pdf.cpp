#include "report_pdf.h"

#include <system_error>

#include "download_name.h"
#include "utf8_path.h"

namespace vlt {
namespace {

constexpr std::string_view kPrefix = "vlt-report-";
constexpr std::string_view kSuffix = ".pdf";
constexpr std::size_t kMaxName = 120;

// The ranges are spelled out so that the locale has no say; underscores, spaces and path
// separators fail.
bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

void PrintOutcome::settle(std::string reason) {
  if (settled) return;
  settled = true;
  promise.set_value(std::move(reason));
}

void await_print(std::future<std::string> told, std::chrono::seconds limit) {
  if (told.wait_for(limit) != std::future_status::ready) throw CommandError("Printing did not finish in time.");
  std::string reason;
  try {
    reason = told.get();
  } catch (const std::future_error&) {
    throw CommandError("The window is closed.");
  }
  if (!reason.empty()) throw CommandError(reason);
}

std::string checked_report_name(std::string_view name) {
  // Prefix and suffix take 11 and 4 characters, so at least 16 are needed: "vlt-report-.pdf" has
  // 15 and nothing in between.
  if (name.size() > kMaxName || name.size() <= kPrefix.size() + kSuffix.size()) return {};
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return {};
  for (char c : name) {
    if (!name_char(c)) return {};
  }
  // No hidden file, no "..": a plain name is the same after the download rules.
  if (sanitize_download_name(name) != name || name.find("..") != std::string_view::npos) return {};
  return std::string(name);
}

Json save_report_pdf(PagePrinter& printer, const Json& args,
                     const std::function<bool(const std::filesystem::path&)>& exists) {
  std::string name = checked_report_name(require_string_arg(args, "name", kReportPdfCommand));
  if (name.empty()) {
    throw invalid_args(kReportPdfCommand, "name", "expected vlt-report-<site>-<period>.pdf");
  }
  // Failures are the reason alone, one sentence: the page says "could not be saved" in its language.
  std::filesystem::path folder = printer.folder();
  if (folder.empty()) throw CommandError("There is no page to print.");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw CommandError("The download folder cannot be made: " + ec.message() + ".");
  auto target = free_destination(folder, name, exists);
  if (!target) throw CommandError("Every variant of the report's file name is taken.");
  printer.print_pdf(*target);
  return Json{{"path", utf8_of(*target)}};
}

void register_report_commands(Bridge& bridge, std::shared_ptr<PagePrinter> printer) {
  bridge.add(std::string(kReportPdfCommand),
             [printer](const Json& args) { return save_report_pdf(*printer, args, name_taken); });
}

}  // namespace vlt
