// The Linux desktop: GTK and WebKitGTK, the Secret Service, GIO notifications.
#include <cstdlib>

#include "notice_sender.h"
#include "platform.h"
#include "render_mode.h"
#include "render_nodes.h"
#include "rpi_workaround.h"
#include "keyring_store.h"
#include "shell.h"
#include "web_sandbox.h"

namespace vlt {
namespace {

class GtkShell final : public Shell {
 public:
  GtkShell(const AppIdentity& identity, std::shared_ptr<WebSandboxCheck> sandbox)
      : app_(identity), options_(default_shell_options(identity)) {
    options_.check_sandbox = [sandbox] { return sandbox->decide(); };
    options_.hardware_acceleration = choose_render_mode(std::getenv(kGpuSettingName)).accelerated;
  }
  void set_bridge(std::shared_ptr<const Bridge> bridge) override { app_.set_bridge(std::move(bridge)); }
  void on_close_request(std::function<void()> hook) override { app_.on_close_request(std::move(hook)); }
  std::shared_ptr<PagePrinter> page_printer() const override { return app_.page_printer(); }
  std::filesystem::path data_dir() const override { return options_.data_dir; }
  void set_window_background(std::string colour) override { options_.window_background = std::move(colour); }
  void set_language(std::string language) override { options_.language = std::move(language); }
  std::function<void(const std::string&)> page_background_listener() const override {
    return app_.page_background_listener();
  }
  int run(const WindowDescription& window, const AssetStore& store) override {
    return app_.run(window, store, options_);
  }

 private:
  DesktopApp app_;
  ShellOptions options_;
};

}  // namespace

Platform make_platform(const AppIdentity& identity) {
  apply_rpi_workaround();  // before anything creates a web view
  // The sandbox trial runs while GTK starts; its answer is needed only when the web context is made.
  auto sandbox = std::make_shared<WebSandboxCheck>(std::getenv(kSandboxSettingName));
  Platform platform;
  platform.shell = std::make_unique<GtkShell>(identity, sandbox);
  platform.secrets = std::make_shared<KeyringStore>();
  platform.notices = std::make_shared<NoticeSender>();
  return platform;
}

}  // namespace vlt
