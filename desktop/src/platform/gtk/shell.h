// The desktop application as main() sees it; no GTK in this header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "bridge.h"
#include "report_pdf.h"
#include "web_sandbox.h"

namespace vlt {

struct ShellOptions {
  std::string data_dir;      // local storage of the page, kept across runs
  std::string cache_dir;
  std::string download_dir;  // where the page's downloads are saved
  bool sandbox = true;
  // Asked once, just before the web context is created, when `sandbox` is set: whether the
  // sandbox can start here, and what to tell the user when it cannot. Unset: taken to work.
  std::function<SandboxDecision()> check_sandbox;
  // false: the web view never composites with the GPU; true: WebKit's default.
  bool hardware_acceleration = true;
  // "#rrggbb" the window shows until the page paints (the page's last reported background);
  // empty: the toolkit's own.
  std::string window_background = {};
  // The language of the window's own texts (the sandbox notice): "en", "de", "es", "fr" or "ja".
  std::string language = "en";
};

// The XDG folders of this application: data and cache under the identifier, the user's downloads.
ShellOptions default_shell_options(const AppIdentity& identity);

// The name put in the fatal start-up message.
inline constexpr const char* kWebViewLibrary = "WebKitGTK";

class DesktopApp {
 public:
  explicit DesktopApp(const AppIdentity& identity);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  void set_bridge(std::shared_ptr<const Bridge> bridge);
  // Runs when the user asks to close the window, before it closes; also when the program is told
  // to end (SIGTERM, SIGINT, SIGHUP), which closes the window the same way.
  void on_close_request(std::function<void()> hook);
  // Prints the window's page into the download folder while the window is open.
  std::shared_ptr<PagePrinter> page_printer() const;
  // Callable from any thread while the program runs: the page's background colour, which makes
  // GTK draw its dark variant while it is dark.
  std::function<void(const std::string&)> page_background_listener() const;

  // Opens the window on the page entry and runs the event loop until it is closed. Answers the
  // process exit status; a failure is reported on standard error as
  // "error while running WebKitGTK application: <description>".
  int run(const WindowDescription& window, const AssetStore& store, const ShellOptions& options);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vlt
