#include "startup_measure.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace vlt::startup {
namespace {

// Field 22 of /proc/<pid>/stat (start time in clock ticks since boot) and field 4 (parent).
bool read_stat(const std::string& pid, long long* start_ticks, int* parent) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  auto close = text.rfind(')');  // the command name may contain spaces
  if (close == std::string::npos) return false;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  std::vector<std::string> fields;
  while (rest >> field) fields.push_back(field);
  if (fields.size() < 20) return false;
  if (parent) *parent = std::stoi(fields[1]);
  if (start_ticks) *start_ticks = std::stoll(fields[19]);
  return true;
}

long pss_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  }
  return 0;
}

struct Report {
  std::string label;
  double dom_content_loaded_ms = -1;
  bool finished = false;
};

void print_if_done(Report* report) {
  if (report->dom_content_loaded_ms < 0 || !report->finished) return;
  int count = 0;
  long pss = pss_kib_of_tree(&count);
  std::printf("%s dom_content_loaded_ms=%.0f pss_kib=%ld processes=%d\n", report->label.c_str(),
              report->dom_content_loaded_ms, pss, count);
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

double ms_since_process_start() {
  long long ticks = 0;
  read_stat("self", &ticks, nullptr);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  double started = static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - started;
}

long pss_kib_of_tree(int* count) {
  std::multimap<int, int> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      std::string name = entry->d_name;
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      int parent = 0;
      if (read_stat(name, nullptr, &parent)) children.emplace(parent, std::stoi(name));
    }
    closedir(proc);
  }
  std::vector<int> pending{static_cast<int>(getpid())};
  long total = 0;
  int seen = 0;
  while (!pending.empty()) {
    int pid = pending.back();
    pending.pop_back();
    total += pss_of(pid);
    ++seen;
    auto [from, to] = children.equal_range(pid);
    for (auto it = from; it != to; ++it) pending.push_back(it->second);
  }
  if (count) *count = seen;
  return total;
}

void report_when_loaded(WebKitWebView* view, const std::string& label) {
  auto* report = new Report{label};  // lives until the process ends
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(manager, "vltStartup");
  g_signal_connect(manager, "script-message-received::vltStartup",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
                     auto* r = static_cast<Report*>(data);
                     if (r->dom_content_loaded_ms < 0) r->dom_content_loaded_ms = ms_since_process_start();
                     print_if_done(r);
                   }),
                   report);
  WebKitUserScript* script = webkit_user_script_new(
      "document.addEventListener('DOMContentLoaded', () => "
      "window.webkit.messageHandlers.vltStartup.postMessage(0), { once: true });",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
      nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     auto* r = static_cast<Report*>(data);
                     r->finished = true;
                     print_if_done(r);
                   }),
                   report);
}

}  // namespace vlt::startup

namespace vlt::startup {
namespace {

// After the first figures, how long to wait for the page to move to its release folder and draw them
// there; a page that stays (the site did not answer) is reported once this has passed.
constexpr guint kMoveWaitMs = 4000;

struct FiguresReport {
  std::string label;
  double dom_content_loaded_ms = -1;
  double first_dialog_ms = -1;
  double figures_ms = -1;
  double stay_figures_ms = -1;  // of the last document load
  int loads = 0;
  int waits = 0;
  long pss_kib = 0;
  int processes = 0;
  bool printed = false;
};

// A page that moved and has not drawn yet is waited for this many more times kMoveWaitMs.
constexpr int kMoreWaits = 3;

void add_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// Memory is taken at the first figures; release_figures_ms is when the page in the release folder
// drew them, -1 when the page did not move.
void print_figures(FiguresReport* report, double release_figures_ms) {
  if (report->printed) return;
  report->printed = true;
  std::printf("%s dom_content_loaded_ms=%.0f figures_ms=%.0f release_figures_ms=%.0f stay_figures_ms=%.0f "
              "loads=%d first_dialog_ms=%.0f pss_kib=%ld processes=%d\n",
              report->label.c_str(), report->dom_content_loaded_ms, report->figures_ms, release_figures_ms,
              report->stay_figures_ms, report->loads, report->first_dialog_ms, report->pss_kib, report->processes);
  std::fflush(stdout);
  gtk_main_quit();
}

// `in_release_folder`: drawn by a document loaded after the first (a real move; a page that only
// took a folder's address is still the first document).
void note_figures(FiguresReport* report, double at_ms, bool in_release_folder) {
  if (report->stay_figures_ms < 0) report->stay_figures_ms = at_ms;
  if (report->figures_ms < 0) {
    report->figures_ms = at_ms;
    report->pss_kib = pss_kib_of_tree(&report->processes);
    if (!in_release_folder) {
      g_timeout_add(kMoveWaitMs, +[](gpointer data) -> gboolean {
        auto* r = static_cast<FiguresReport*>(data);
        // Moved, and the new document has not drawn yet: its figures are the ones that stay.
        if (r->loads > 1 && r->stay_figures_ms < 0 && r->waits++ < kMoreWaits) return G_SOURCE_CONTINUE;
        print_figures(r, -1);
        return G_SOURCE_REMOVE;
      }, report);
      return;
    }
  }
  if (in_release_folder) print_figures(report, at_ms);
}

using MessageHandler = void (*)(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);

void on_message(WebKitUserContentManager* manager, const char* name, MessageHandler handler, gpointer data) {
  webkit_user_content_manager_register_script_message_handler(manager, name);
  std::string signal = std::string("script-message-received::") + name;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(handler), data);
}

}  // namespace

void seed_storage(WebKitWebView* view, const std::string& json_object) {
  add_script(webkit_web_view_get_user_content_manager(view),
             "(() => { if (localStorage.getItem('vlt_sites') !== null) return;"
             " const items = " + json_object + ";"
             " for (const [k, v] of Object.entries(items))"
             " localStorage.setItem(k, typeof v === 'string' ? v : JSON.stringify(v)); })();");
}

void report_when_figures(WebKitWebView* view, const std::string& label) {
  auto* report = new FiguresReport{label};  // lives until the process ends
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  on_message(manager, "vltStartup", +[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    auto* r = static_cast<FiguresReport*>(data);
    if (r->dom_content_loaded_ms < 0) r->dom_content_loaded_ms = ms_since_process_start();
  }, report);
  on_message(manager, "vltFigures", +[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    double now = ms_since_process_start();
    auto* r = static_cast<FiguresReport*>(data);
    note_figures(r, now, r->loads > 1);
  }, report);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* r = static_cast<FiguresReport*>(data);
                     if (event != WEBKIT_LOAD_COMMITTED) return;
                     ++r->loads;
                     r->stay_figures_ms = -1;  // a new document: its own figures are the ones that stay
                   }),
                   report);
  on_message(manager, "vltNoFigures", +[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    // What the Overview said instead, for the measuring script's log.
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    std::fprintf(stderr, "no figures: %s\n", text ? text : "");
    g_free(text);
    auto* r = static_cast<FiguresReport*>(data);
    r->figures_ms = -1;
    r->pss_kib = pss_kib_of_tree(&r->processes);
    print_figures(r, -1);
  }, report);
  add_script(manager,
             "(() => { const post = (name, text = '') => window.webkit.messageHandlers[name].postMessage(text);"
             " document.addEventListener('DOMContentLoaded', () => post('vltStartup'), { once: true });"
             " const view = '#vlt-view-overview';"
             " const watch = new MutationObserver(() => {"
             "   if (document.querySelectorAll(view + ' .vlt-kpi-grid .vlt-kpi-value').length >= 4)"
             "     post('vltFigures', location.pathname);"
             "   else if (document.querySelector(view + ' .vlt-empty'))"
             "     post('vltNoFigures', document.querySelector(view + ' .vlt-empty').textContent);"
             "   else return;"
             "   watch.disconnect(); });"
             " watch.observe(document, { childList: true, subtree: true }); })();");
  g_signal_connect(view, "script-dialog",
                   G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) -> gboolean {
                     auto* r = static_cast<FiguresReport*>(data);
                     if (r->first_dialog_ms < 0) r->first_dialog_ms = ms_since_process_start();
                     if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
                       webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
                     }
                     return TRUE;
                   }),
                   report);
}

}  // namespace vlt::startup
