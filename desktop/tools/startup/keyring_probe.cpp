// The real window with the program's keyring commands, on the session bus it is given, timed from
// process start to the first figure of the Overview (scripts/measure-keyring-shell):
//   keyring_probe <dir> seed <site url> <credentials> <token>
//       stores one site with its secret in the record, as an older release did, lets the page start
//       on it, and ends once <token> has reached the storage files (the page's own moves are done);
//   keyring_probe <dir>
//       prints "overview_figures_ms=<n>".
// The account sync's questions are answered yes, so no dialog waits for a user.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "asset_store.h"
#include "main_window.h"
#include "keyring_store.h"
#include "secret_commands.h"
#include "startup_measure.h"
#include "storage_scan.h"
#include "web_context.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFigures = R"js(
window.confirm = () => true;
new MutationObserver((_, watch) => {
  if (!document.querySelector('#vlt-view-overview .vlt-kpi-grid .vlt-kpi-value')) return;
  watch.disconnect();
  window.webkit.messageHandlers.vltFigures.postMessage(0);
}).observe(document, { childList: true, subtree: true });
)js";

struct Run {
  bool seeding = false;
  std::string seed_script;  // stores the site and reloads
  fs::path data;
  std::string token;
  int figures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 6 && std::string(argv[2]) == "seed")) {
    std::fprintf(stderr, "usage: keyring_probe <dir> [seed <site url> <credentials> <token>]\n");
    return 2;
  }
  std::string dir = argv[1];
  gtk_init(nullptr, nullptr);
  auto bridge = std::make_shared<vlt::Bridge>();
  vlt::register_secret_commands(*bridge, std::make_shared<vlt::KeyringStore>());
  vlt::WebContext context(vlt::AssetStore::embedded(), {dir + "/data", dir + "/cache", dir + "/downloads", true});
  vlt::MainWindowSetup setup;
  setup.bridge = bridge;
  vlt::MainWindow window(context.get(), vlt::AssetStore::embedded(), std::move(setup));

  auto run = std::make_unique<Run>();
  run->data = fs::path(dir) / "data";
  if (argc == 6) {
    run->seeding = true;
    run->token = argv[5];
    nlohmann::json site = {{"id", "s1"}, {"label", "Demo"}, {"siteUrl", argv[3]}, {"appUrl", ""},
                           {"credentials", argv[4]}};
    run->seed_script = "localStorage.setItem('vlt_sites', " + nlohmann::json(nlohmann::json::array({site}).dump()).dump() +
                       "); localStorage.setItem('vlt_active', 's1'); location.reload();";
  }

  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(window.view());
  webkit_user_content_manager_register_script_message_handler(manager, "vltFigures");
  g_signal_connect(manager, "script-message-received::vltFigures",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
                     auto* r = static_cast<Run*>(data);
                     if (r->seeding) return;
                     std::printf("overview_figures_ms=%.0f\n", vlt::startup::ms_since_process_start());
                     std::fflush(stdout);
                     gtk_main_quit();
                   }),
                   run.get());
  WebKitUserScript* script = webkit_user_script_new(kFigures, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  if (run->seeding) {
    // The first load stores the site and reloads; from then on the page starts on it.
    g_signal_connect(window.view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                       auto* r = static_cast<Run*>(data);
                       if (event != WEBKIT_LOAD_FINISHED || r->seed_script.empty()) return;
                       std::string body = std::move(r->seed_script);
                       r->seed_script.clear();
                       webkit_web_view_evaluate_javascript(view, body.c_str(), -1, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr);
                     }),
                     run.get());
    g_timeout_add(50,
                  [](gpointer data) -> gboolean {
                    auto* r = static_cast<Run*>(data);
                    bool stored = !vlt::scan::files_holding(r->data, r->token).empty();
                    if (!r->seed_script.empty() || !stored) return G_SOURCE_CONTINUE;
                    gtk_main_quit();
                    return G_SOURCE_REMOVE;
                  },
                  run.get());
  }
  window.open();
  gtk_main();
  return 0;
}
