// Start-up order and wiring; everything else lives in the modules named here.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app_identity.h"
#include "asset_store.h"
#include "bridge.h"
#include "model_server.h"
#include "notification_commands.h"
#include "platform/desktop_notifier.h"
#include "platform/render_nodes.h"
#include "platform/secret_service_store.h"
#include "platform/shell.h"
#include "report_pdf.h"
#include "rpi_workaround.h"
#include "secret_commands.h"
#include "web_sandbox.h"
#include "window_background.h"

namespace {

// Kept together: bridge handlers refer to the state and configuration, and a command still running
// on a worker when the window closes keeps all three alive through the bridge's owner.
struct Commands {
  vlt::OllamaProcess ollama;
  vlt::ModelServerConfig config;
  vlt::Bridge bridge;
};

}  // namespace

int main() {
  vlt::apply_rpi_workaround();  // before anything creates a web view
  // The sandbox trial runs while GTK starts; its answer is needed only when the web context is made.
  auto sandbox = std::make_shared<vlt::WebSandboxCheck>(std::getenv(vlt::kSandboxSettingName));

  vlt::DesktopApp app(vlt::kIdentity);

  vlt::ShellOptions options = vlt::default_shell_options(vlt::kIdentity);

  auto commands = std::make_shared<Commands>();
  vlt::register_model_server_commands(commands->bridge, commands->ollama, commands->config);
  vlt::register_secret_commands(commands->bridge, std::make_shared<vlt::SecretServiceStore>());
  vlt::register_report_commands(commands->bridge, app.page_printer());
  vlt::register_notification_commands(commands->bridge, std::make_shared<vlt::GioNoticeSink>());
  options.window_background = vlt::register_window_background_command(
      commands->bridge, std::filesystem::path(options.data_dir) / vlt::kWindowBackgroundFile).value_or("");
  app.set_bridge(std::shared_ptr<const vlt::Bridge>(commands, &commands->bridge));

  app.on_close_request([commands] { vlt::close_model_server(commands->ollama); });

  options.check_sandbox = [sandbox] { return sandbox->decide(); };
  options.hardware_acceleration = vlt::choose_render_mode(std::getenv(vlt::kGpuSettingName)).accelerated;
  return app.run(vlt::kMainWindow, vlt::AssetStore::embedded(), options);
}
