/*
 * Times a page load and prints one line of figures, with process start times, CPU time and memory
 * read from /proc. report_when_loaded hooks the view before its load starts; a message from the
 * page and the end of the load each fill in a shared Report and then call print_if_done. That
 * function prints and quits the main loop once both have come and the frame conditions are met,
 * polling on a timer until then. The process tree is rebuilt from /proc for each sum.
 */
#include "startup_measure.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <vector>

#include "frame_report.h"

namespace vlt::startup {
namespace {

// Field 22 of /proc/<pid>/stat (start time in clock ticks since boot), field 4 (parent) and
// fields 14 and 15 (user and system time in clock ticks).
bool read_stat(const std::string& pid, long long* start_ticks, int* parent, long long* cpu_ticks = nullptr) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  auto close = text.rfind(')');  // the command name may contain spaces
  if (close == std::string::npos) return false;
  // The text now starts at field 3, so field n is fields[n - 3]: the parent is fields[1], the CPU
  // times are fields[11] and fields[12], and the start time is fields[19], hence the minimum of
  // 20.
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  std::vector<std::string> fields;
  while (rest >> field) fields.push_back(field);
  if (fields.size() < 20) return false;
  if (parent) *parent = std::stoi(fields[1]);
  if (start_ticks) *start_ticks = std::stoll(fields[19]);
  if (cpu_ticks) *cpu_ticks = std::stoll(fields[11]) + std::stoll(fields[12]);
  return true;
}

// Gives 0 for a process that has ended or whose file cannot be read, so one such process does not
// spoil a sum. The colon in the prefix keeps lines such as "Pss_Anon:" from matching.
long pss_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  }
  return 0;
}

}  // namespace

// The gaps before the page's first frame (a window's first map, then nothing until the page) are
// not counted: the frame rate of a start-up is that of the page.
void print_frames(const FrameWatch& frames) {
  // Still -1 when no page frame came; the gaps are then taken from process start.
  double first = frames.page_frame_ms();
  std::printf(" first_frame_ms=%.0f frames_3s=%d frame_gap_ms=%.0f longest_gap_ms=%.0f", first,
              frames.frames_between(0, kFrameWindowMs), frames.median_gap_ms(first < 0 ? 0 : first, kFrameWindowMs),
              frames.longest_gap_ms(first < 0 ? 0 : first, kFrameWindowMs));
}

namespace {

// A time of -1 means that the event has not happened yet, and print_if_done tests for exactly
// that.
struct Report {
  std::string label;
  std::unique_ptr<FrameWatch> frames;
  double dom_content_loaded_ms = -1;
  double finished_ms = -1;
  long pss_kib = 0;
  int processes = 0;
  bool polling = false;
  bool printed = false;
};

// Called directly by both handlers and also as the timer's callback; the return value matters only
// to the timer. With the load finished at 900 ms and the page's frame at 1000 ms, it still waits
// until 3000 ms so that the frame count covers the whole window.
gboolean print_if_done(gpointer data) {
  auto* report = static_cast<Report*>(data);
  if (report->printed) return G_SOURCE_REMOVE;
  if (report->dom_content_loaded_ms < 0 || report->finished_ms < 0) return G_SOURCE_CONTINUE;
  double now = ms_since_process_start();
  // Without a page frame the wait ends kFrameLimitMs after the load finished, so a page that never
  // paints still gets its line.
  bool framed = report->frames->page_frame_ms() >= 0 || now - report->finished_ms > kFrameLimitMs;
  if (!framed || now < kFrameWindowMs) {
    // The flag keeps a second direct call from starting another timer.
    if (!report->polling) g_timeout_add(kPollMs, print_if_done, report);
    report->polling = true;
    return G_SOURCE_CONTINUE;
  }
  std::printf("%s dom_content_loaded_ms=%.0f", report->label.c_str(), report->dom_content_loaded_ms);
  print_frames(*report->frames);
  std::printf(" pss_kib=%ld processes=%d\n", report->pss_kib, report->processes);
  std::fflush(stdout);
  report->printed = true;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

double ms_since_process_start() {
  long long ticks = 0;
  read_stat("self", &ticks, nullptr);
  // The boot-time clock, because the kernel counts a process's start from boot with suspended time
  // included. At 100 ticks a second, 12345 ticks are 123450 ms, and the result is no finer than 10
  // ms.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  double started = static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - started;
}

namespace {

// Every process of the tree under this one, this one first.
std::vector<int> tree_pids() {
  // Maps each parent to its children from one pass over /proc. A process that ends before its stat
  // is read is left out.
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
  std::vector<int> tree;
  while (!pending.empty()) {
    int pid = pending.back();
    pending.pop_back();
    tree.push_back(pid);
    auto [from, to] = children.equal_range(pid);
    for (auto it = from; it != to; ++it) pending.push_back(it->second);
  }
  return tree;
}

}  // namespace

// Proportional size splits a shared page among the processes mapping it, so adding up the tree
// does not count such pages several times. The count includes processes whose size read as 0.
long pss_kib_of_tree(int* count) {
  std::vector<int> tree = tree_pids();
  long total = 0;
  for (int pid : tree) total += pss_of(pid);
  if (count) *count = static_cast<int>(tree.size());
  return total;
}

// Only processes alive now are counted: when a child ends, its time leaves the sum, so a later
// call can return less than an earlier one.
double cpu_ms_of_tree() {
  long long ticks = 0;
  for (int pid : tree_pids()) {
    long long own = 0;
    if (read_stat(std::to_string(pid), nullptr, nullptr, &own)) ticks += own;
  }
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The JSON is pasted into the script as an expression, so it must be a valid object. Texts are
// stored as they are and other values as JSON: {"a":"x","b":[1]} stores x and [1].
void seed_storage(WebKitWebView* view, const std::string& json_object) {
  std::string source =
      "(() => { if (localStorage.getItem('vlt_sites') !== null) return;"
      " const items = " + json_object + ";"
      " for (const [k, v] of Object.entries(items))"
      " localStorage.setItem(k, typeof v === 'string' ? v : JSON.stringify(v)); })();";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
}

void report_when_loaded(GtkWidget* window, WebKitWebView* view, const std::string& label) {
  auto* report = new Report{label, std::make_unique<FrameWatch>(window, view)};  // lives until the process ends
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(manager, "vltStartup");
  g_signal_connect(manager, "script-message-received::vltStartup",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
                     auto* r = static_cast<Report*>(data);
                     // The first document's time is kept if the page reloads, while the frame
                     // watch is told of each one. It must be told before print_if_done looks at
                     // the frames.
                     if (r->dom_content_loaded_ms < 0) r->dom_content_loaded_ms = ms_since_process_start();
                     r->frames->watch_for_page();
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
                     if (r->finished_ms >= 0) return;
                     r->finished_ms = ms_since_process_start();
                     // Measured here, not when printing, so that the wait for frames does not
                     // change the figure.
                     r->pss_kib = pss_kib_of_tree(&r->processes);
                     print_if_done(r);
                   }),
                   report);
}

}  // namespace vlt::startup
