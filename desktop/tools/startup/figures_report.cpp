// The report of a launch up to the Overview's four figures, in the document and on screen, and
// optionally of the idle window after it.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame_report.h"
#include "startup_measure.h"

namespace vlt::startup {
namespace {

// After the first figures, how long to wait for the page to move to its release folder and draw them
// there; a page that stays (the site did not answer) is reported once this has passed.
constexpr guint kMoveWaitMs = 4000;
// A page that moved and has not drawn yet is waited for this many more times kMoveWaitMs.
constexpr int kMoreWaits = 3;
// Before the idle count: start-up's own animations and late answers are over by then.
constexpr guint kSettleMs = 5000;
// A frame this soon after a change of the document is that change's paint.
constexpr double kChangeMs = 1500;

enum class Phase { kWaiting, kIdle, kPrinted };

struct FiguresReport {
  std::string label;
  std::unique_ptr<FrameWatch> frames;
  int idle_seconds = 0;
  double dom_content_loaded_ms = -1;
  double first_dialog_ms = -1;
  double figures_ms = -1;
  double stay_figures_ms = -1;  // of the last document load
  double release_figures_ms = -1;
  double decided_ms = -1;  // when the document side was known (moved or not)
  int loads = 0;
  int waits = 0;
  long pss_kib = 0;
  int processes = 0;
  bool polling = false;
  Phase phase = Phase::kWaiting;
  double idle_from_ms = -1;
  double idle_cpu_ms = 0;
  std::vector<double> changes;  // moments the document changed, during the idle count
};

void add_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void print_line(FiguresReport* r, double now) {
  std::printf("%s dom_content_loaded_ms=%.0f figures_ms=%.0f release_figures_ms=%.0f stay_figures_ms=%.0f "
              "loads=%d first_dialog_ms=%.0f figures_frame_ms=%.0f stay_frame_ms=%.0f",
              r->label.c_str(), r->dom_content_loaded_ms, r->figures_ms, r->release_figures_ms, r->stay_figures_ms,
              r->loads, r->first_dialog_ms, r->frames->figures_frame_ms(),
              r->stay_figures_ms < 0 ? -1.0 : r->frames->last_figures_frame_ms());
  print_frames(*r->frames);
  std::printf(" pss_kib=%ld processes=%d", r->pss_kib, r->processes);
  if (r->phase == Phase::kIdle) {
    int all = 0, quiet = 0;
    for (double t : r->frames->frames()) {
      if (t < r->idle_from_ms || t >= now) continue;
      ++all;
      bool after_change = false;
      for (double c : r->changes) after_change = after_change || (c <= t && t - c < kChangeMs);
      if (!after_change) ++quiet;
    }
    std::printf(" idle_s=%.0f idle_frames=%d quiet_frames=%d cpu_ms=%.0f", (now - r->idle_from_ms) / 1000, all, quiet,
                cpu_ms_of_tree() - r->idle_cpu_ms);
  }
  std::printf("\n");
  std::fflush(stdout);
  r->phase = Phase::kPrinted;
  gtk_main_quit();
}

// Ends the report once the frames it names have come (or will not) and the frame window is over;
// with an idle count asked for, starts that count instead.
gboolean finish(gpointer data) {
  auto* r = static_cast<FiguresReport*>(data);
  if (r->phase != Phase::kWaiting || r->decided_ms < 0) return G_SOURCE_REMOVE;
  double now = ms_since_process_start();
  bool late = now - r->decided_ms > kFrameLimitMs;
  bool framed = r->frames->page_frame_ms() >= 0 &&
                (r->stay_figures_ms < 0 || r->frames->last_figures_frame_ms() >= 0);
  if ((!framed && !late) || now < kFrameWindowMs) {
    if (!r->polling) g_timeout_add(kPollMs, finish, r);
    r->polling = true;
    return G_SOURCE_CONTINUE;
  }
  if (r->idle_seconds <= 0 || r->figures_ms < 0) {
    print_line(r, now);
    return G_SOURCE_REMOVE;
  }
  r->phase = Phase::kIdle;
  g_timeout_add(kSettleMs, +[](gpointer data) -> gboolean {
    auto* r = static_cast<FiguresReport*>(data);
    r->idle_from_ms = ms_since_process_start();
    r->idle_cpu_ms = cpu_ms_of_tree();
    r->changes.clear();
    g_timeout_add_seconds(static_cast<guint>(r->idle_seconds), +[](gpointer data) -> gboolean {
      auto* r = static_cast<FiguresReport*>(data);
      print_line(r, ms_since_process_start());
      return G_SOURCE_REMOVE;
    }, r);
    return G_SOURCE_REMOVE;
  }, r);
  return G_SOURCE_REMOVE;
}

void decide(FiguresReport* r, double release_figures_ms) {
  if (r->decided_ms >= 0) return;
  r->decided_ms = ms_since_process_start();
  r->release_figures_ms = release_figures_ms;
  finish(r);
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
        decide(r, -1);
        return G_SOURCE_REMOVE;
      }, report);
      return;
    }
  }
  if (in_release_folder) decide(report, at_ms);
}

// "x y w h;x y w h;…|r g b" from the page: where the figures are and the colour of their text.
void watch_figure_rects(FrameWatch* frames, const std::string& text) {
  auto bar = text.find('|');
  if (bar == std::string::npos) return;
  std::vector<PixelRect> rects;
  std::istringstream list(text.substr(0, bar));
  std::string one;
  while (std::getline(list, one, ';')) {
    PixelRect r;
    if (std::sscanf(one.c_str(), "%d %d %d %d", &r.x, &r.y, &r.width, &r.height) == 4) rects.push_back(r);
  }
  unsigned red = 0, green = 0, blue = 0;
  if (rects.empty() || std::sscanf(text.c_str() + bar + 1, "%u %u %u", &red, &green, &blue) != 3) return;
  frames->watch_for_figures(std::move(rects), red << 16 | green << 8 | blue);
}

std::string message_text(WebKitJavascriptResult* result) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

using MessageHandler = void (*)(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);

void on_message(WebKitUserContentManager* manager, const char* name, MessageHandler handler, gpointer data) {
  webkit_user_content_manager_register_script_message_handler(manager, name);
  std::string signal = std::string("script-message-received::") + name;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(handler), data);
}

// Tells DOMContentLoaded, the figures in the document (then, at the next frame, where they are),
// or the Overview's error instead; with `changes`, every later change of the document too.
std::string page_script(bool changes) {
  std::string script =
      "(() => { const post = (name, text = '') => window.webkit.messageHandlers[name].postMessage(text);"
      " document.addEventListener('DOMContentLoaded', () => post('vltStartup'), { once: true });"
      " const view = '#vlt-view-overview';"
      " const values = () => [...document.querySelectorAll(view + ' .vlt-kpi-grid .vlt-kpi-value')].slice(0, 4);"
      " const rects = () => values().map((v) => { const r = v.getBoundingClientRect();"
      "   return [r.x, r.y, r.width, r.height].map(Math.round).join(' '); }).join(';')"
      "   + '|' + getComputedStyle(values()[0]).color.match(/[\\d.]+/g).slice(0, 3).join(' ');"
      " const watch = new MutationObserver(() => {"
      "   if (values().length >= 4) {"
      "     post('vltFigures', location.pathname);"
      "     requestAnimationFrame(() => post('vltFigureRects', rects()));"
      "   } else if (document.querySelector(view + ' .vlt-empty'))"
      "     post('vltNoFigures', document.querySelector(view + ' .vlt-empty').textContent);"
      "   else return;"
      "   watch.disconnect(); });"
      " watch.observe(document, { childList: true, subtree: true });";
  if (changes) {
    script += " new MutationObserver(() => post('vltChanged')).observe(document,"
              " { childList: true, subtree: true, attributes: true, characterData: true });";
  }
  return script + " })();";
}

}  // namespace

void report_when_figures(GtkWidget* window, WebKitWebView* view, const std::string& label, int idle_seconds) {
  // Lives until the process ends.
  auto* report = new FiguresReport;
  report->label = label;
  report->frames = std::make_unique<FrameWatch>(window, view);
  report->idle_seconds = idle_seconds;
  report->frames->on_found([report] { finish(report); });
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  on_message(manager, "vltStartup", +[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    auto* r = static_cast<FiguresReport*>(data);
    if (r->dom_content_loaded_ms < 0) r->dom_content_loaded_ms = ms_since_process_start();
    r->frames->watch_for_page();
  }, report);
  on_message(manager, "vltFigures", +[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    double now = ms_since_process_start();
    auto* r = static_cast<FiguresReport*>(data);
    note_figures(r, now, r->loads > 1);
  }, report);
  on_message(manager, "vltFigureRects", +[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    watch_figure_rects(static_cast<FiguresReport*>(data)->frames.get(), message_text(result));
  }, report);
  on_message(manager, "vltChanged", +[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    auto* r = static_cast<FiguresReport*>(data);
    if (r->phase == Phase::kIdle) r->changes.push_back(ms_since_process_start());
  }, report);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* r = static_cast<FiguresReport*>(data);
                     if (event != WEBKIT_LOAD_COMMITTED) return;
                     ++r->loads;
                     // A new document: its own figures are the ones that stay.
                     r->stay_figures_ms = -1;
                     r->frames->watch_for_figures({}, 0);
                   }),
                   report);
  on_message(manager, "vltNoFigures", +[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    // What the Overview said instead, for the measuring script's log.
    std::fprintf(stderr, "no figures: %s\n", message_text(result).c_str());
    auto* r = static_cast<FiguresReport*>(data);
    r->figures_ms = -1;
    r->pss_kib = pss_kib_of_tree(&r->processes);
    decide(r, -1);
  }, report);
  add_script(manager, page_script(idle_seconds > 0));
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
