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
