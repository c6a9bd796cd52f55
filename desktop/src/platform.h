// What one platform gives main(): its window with the web view, and its services behind their
// seams. Each platform folder defines make_platform(); CMake builds exactly one of them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app_identity.h"
#include "asset_store.h"
#include "bridge.h"
#include "notification_commands.h"
#include "report_pdf.h"
#include "secret_store.h"

namespace vlt {

class Shell {
 public:
  virtual ~Shell() = default;
  virtual void set_bridge(std::shared_ptr<const Bridge> bridge) = 0;
  // Runs when the user closes the window, before it closes.
  virtual void on_close_request(std::function<void()> hook) = 0;
  // Prints the window's page into the download folder while the window is open.
  virtual std::shared_ptr<PagePrinter> page_printer() const = 0;
  // The program's own data folder; the page's storage is kept inside it.
  virtual std::filesystem::path data_dir() const = 0;
  // "#rrggbb" the window shows until the page paints; empty: the system's own.
  virtual void set_window_background(std::string colour) = 0;
  // The language of the program's own texts ("en", "de", "es", "fr" or "ja").
  virtual void set_language(std::string language) = 0;
  // Hears, from any thread, each background colour the page reports ("#rrggbb"), so the parts the
  // toolkit draws follow the page. Empty where nothing follows it.
  virtual std::function<void(const std::string&)> page_background_listener() const { return {}; }
  // Opens the window on the page entry and runs until it is closed; answers the exit status. A
  // failure is reported on standard error as "error while running <web view> application: <why>".
  virtual int run(const WindowDescription& window, const AssetStore& store) = 0;
};

struct Platform {
  std::unique_ptr<Shell> shell;
  std::shared_ptr<SecretStore> secrets;
  std::shared_ptr<NoticeSink> notices;
};

// Called first in main(), before anything else touches the system: on Linux it applies the
// Raspberry Pi workaround and starts the sandbox trial; on Windows it attaches to the console the
// program was started from.
Platform make_platform(const AppIdentity& identity);

}  // namespace vlt
