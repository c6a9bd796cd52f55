// The real window, built by the same platform code as the program, with a measuring script added:
//   startup_probe <data dir> [no-sandbox]
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "main_window.h"
#include "model_server.h"
#include "rpi_workaround.h"
#include "startup_measure.h"
#include "web_context.h"
#include "web_sandbox.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: startup_probe <data dir> [no-sandbox]\n");
    return 2;
  }
  std::string dir = argv[1];
  bool sandbox = !(argc == 3 && std::string(argv[2]) == "no-sandbox");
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

  vlt::WebContext context(vlt::AssetStore::embedded(),
                          {dir + "/data", dir + "/cache", dir + "/downloads", sandbox});
  vlt::MainWindowSetup setup;
  setup.bridge = bridge;
  setup.on_close_request = [state] { vlt::stop_started_server(*state); };
  vlt::MainWindow window(context.get(), vlt::AssetStore::embedded(), std::move(setup));
  vlt::startup::report_when_loaded(window.view(), sandbox ? "veltrano" : "veltrano-unsandboxed");
  window.open();
  gtk_main();
  return 0;
}
