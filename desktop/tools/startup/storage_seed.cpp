// Writes the page's local storage in a data folder before a measured run of the program:
//   storage_seed <data dir> <script>
// Opens the page with the program's own window code on that folder, runs `script` in it once it has
// loaded, and quits. Exit status 1 when the script throws.
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "main_window.h"
#include "web_context.h"

namespace {

struct Run {
  std::string script;
  bool started = false;
  int status = 1;
};

// WebKit's network process writes local storage to disk a moment after the page sets it;
// quitting at once could lose the write.
constexpr guint kSettleMs = 2000;

void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error) {
    std::fprintf(stderr, "storage_seed: %s\n", error->message);
    g_error_free(error);
    gtk_main_quit();
    return;
  }
  if (value) g_object_unref(value);
  run->status = 0;
  g_timeout_add(kSettleMs, +[](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* run = static_cast<Run*>(data);
  if (event != WEBKIT_LOAD_FINISHED || run->started) return;
  run->started = true;
  webkit_web_view_evaluate_javascript(view, run->script.c_str(), -1, nullptr, nullptr, nullptr,
                                      on_evaluated, run);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: storage_seed <data dir> <script>\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  std::string dir = argv[1];
  Run run{argv[2]};
  vlt::WebContext context(vlt::AssetStore::embedded(), {dir, dir + "/../cache", dir + "/../downloads", false});
  vlt::MainWindowSetup setup;
  setup.bridge = std::make_shared<const vlt::Bridge>();
  vlt::MainWindow window(context.get(), vlt::AssetStore::embedded(), std::move(setup));
  g_signal_connect(window.view(), "load-changed", G_CALLBACK(on_load_changed), &run);
  window.open();
  gtk_main();
  return run.status;
}
