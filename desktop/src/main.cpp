// Start-up order and wiring; everything else lives in the modules named here.
#include <memory>

#include "app_identity.h"
#include "asset_store.h"
#include "bridge.h"
#include "model_server.h"
#include "notification_commands.h"
#include "platform.h"
#include "report_pdf.h"
#include "program_language.h"
#include "program_texts.h"
#include "secret_commands.h"
#include "system_languages.h"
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
  vlt::Platform platform = vlt::make_platform(vlt::kIdentity);
  vlt::Shell& shell = *platform.shell;

  auto commands = std::make_shared<Commands>();
  vlt::register_model_server_commands(commands->bridge, commands->ollama, commands->config);
  vlt::register_secret_commands(commands->bridge, platform.secrets);
  vlt::register_report_commands(commands->bridge, shell.page_printer());
  vlt::register_notification_commands(commands->bridge, platform.notices);
  auto kept_colour = vlt::register_window_background_command(
      commands->bridge, shell.data_dir() / vlt::kWindowBackgroundFile, shell.page_background_listener());
  shell.set_window_background(kept_colour.value_or(""));
  // The page's language as it last reported it, else the system's.
  auto kept_language =
      vlt::register_program_language_command(commands->bridge, shell.data_dir() / vlt::kProgramLanguageFile);
  shell.set_language(vlt::decide_program_languages(kept_language, vlt::system_languages()).program);
  shell.set_bridge(std::shared_ptr<const vlt::Bridge>(commands, &commands->bridge));

  shell.on_close_request([commands] { vlt::close_model_server(commands->ollama); });
  return shell.run(vlt::kMainWindow, vlt::AssetStore::embedded());
}
