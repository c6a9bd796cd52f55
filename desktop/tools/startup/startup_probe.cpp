// The real window, built by the same platform code as the program, with a measuring script added:
//   startup_probe <data dir> [no-sandbox] [--keyring] [--storage <file>] [--until dom|figures]
//                 [--idle <seconds>] [--cache-dir <dir>]
// --storage names a JSON object of local-storage items put in place before the page's own script
// runs (only when the page has no stored sites yet), so a launch can start with a stored site.
// --keyring gives the page the program's keyring commands (the Secret Service of the session bus).
// --until figures waits for the Overview's four figures instead of the page's load; the page's
// confirmation questions are answered "no" and the moment of the first is reported.
// --idle (with --until figures) then leaves the window on the Overview and counts its frames and CPU
// time for that many seconds. --cache-dir keeps the web cache (and the web processes' compiled
// shaders) in a folder of its own instead of under the data dir, so launches can share it as one
// user's launches do.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "main_window.h"
#include "model_server.h"
#include "keyring_store.h"
#include "render_nodes.h"
#include "rpi_workaround.h"
#include "secret_commands.h"
#include "startup_measure.h"
#include "web_context.h"
#include "web_sandbox.h"

namespace {

bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: startup_probe <data dir> [no-sandbox] [--keyring] [--storage <file>] [--until dom|figures]"
                       " [--idle <seconds>] [--cache-dir <dir>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string dir = argv[1];
  bool sandbox = true;
  bool figures = false;
  bool keyring = false;
  int idle_seconds = 0;
  std::string storage;
  std::string cache_dir = dir + "/cache";
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "no-sandbox") {
      sandbox = false;
    } else if (arg == "--keyring") {
      keyring = true;
    } else if (arg == "--storage" && i + 1 < argc) {
      if (!read_file(argv[++i], &storage)) return usage();
    } else if (arg == "--cache-dir" && i + 1 < argc) {
      cache_dir = argv[++i];
    } else if (arg == "--idle" && i + 1 < argc) {
      idle_seconds = std::atoi(argv[++i]);
      if (idle_seconds <= 0) return usage();
    } else if (arg == "--until" && i + 1 < argc) {
      std::string until = argv[++i];
      if (until != "dom" && until != "figures") return usage();
      figures = until == "figures";
    } else {
      return usage();
    }
  }
  vlt::apply_rpi_workaround();
  // Like the program: the sandbox trial runs while GTK starts, and the sandbox is on where it works.
  std::optional<vlt::WebSandboxCheck> check;
  if (sandbox) check.emplace(std::getenv(vlt::kSandboxSettingName));
  gtk_init(nullptr, nullptr);
  if (check) sandbox = check->decide().enabled;
  auto state = std::make_shared<vlt::OllamaProcess>();
  auto config = std::make_shared<vlt::ModelServerConfig>();
  auto bridge = std::make_shared<vlt::Bridge>();
  vlt::register_model_server_commands(*bridge, *state, *config);
  if (keyring) vlt::register_secret_commands(*bridge, std::make_shared<vlt::KeyringStore>());

  vlt::WebContext context(vlt::AssetStore::embedded(),
                          {dir + "/data", cache_dir, dir + "/downloads", sandbox});
  vlt::MainWindowSetup setup;
  setup.bridge = bridge;
  setup.on_close_request = [state] { vlt::stop_started_server(*state); };
  bool accelerated = vlt::choose_render_mode(std::getenv(vlt::kGpuSettingName)).accelerated;
  setup.hardware_acceleration = accelerated;
  vlt::MainWindow window(context.get(), vlt::AssetStore::embedded(), std::move(setup));
  if (!storage.empty()) vlt::startup::seed_storage(window.view(), storage);
  std::string label = sandbox ? "veltrano" : "veltrano-unsandboxed";
  if (figures) {
    // The label says which way the view composited, as the program decided it.
    vlt::startup::report_when_figures(GTK_WIDGET(window.window()), window.view(),
                                      label + (accelerated ? "/gpu-default" : "/gpu-never"), idle_seconds);
  } else {
    vlt::startup::report_when_loaded(GTK_WIDGET(window.window()), window.view(), label);
  }
  context.start([&window] { window.open(); });
  gtk_main();
  return 0;
}
