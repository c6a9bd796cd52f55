// The web context of the shell: persistent data folders, the local scheme, downloads, sandbox.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "asset_store.h"
#include "download_saver.h"
#include "glib_ptr.h"

namespace vlt {

struct ContextOptions {
  std::string data_dir;      // local storage and other site data; kept across runs
  std::string cache_dir;
  std::string download_dir;  // where page downloads are saved
  bool sandbox = true;       // web processes run inside bubblewrap
  // The program's language, which leads the languages the page is given; unset: the system's.
  std::optional<std::string> language;
};

class WebContext {
 public:
  // `store` must outlive this context.
  WebContext(const AssetStore& store, const ContextOptions& options);
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;

  WebKitWebContext* get() const { return context_.get(); }

  // Runs `first_load` (the load that starts the web processes) with the environment they are to
  // inherit, then puts this process's environment back as it was.
  void start(const std::function<void()>& first_load) const;

 private:
  std::string shader_cache_;  // the web processes' own compiled GL shaders; empty: the system's
  glib::object_ptr<WebKitWebsiteDataManager> data_;
  glib::object_ptr<WebKitWebContext> context_;
  std::unique_ptr<DownloadSaver> downloads_;
};

}  // namespace vlt
