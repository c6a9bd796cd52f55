#include "web_context.h"

#include <glib/gstdio.h>

#include <optional>
#include <vector>

#include "locale_tags.h"
#include "program_language.h"
#include "program_texts.h"
#include "scheme_handler.h"
#include "system_languages.h"

namespace vlt {
namespace {

// Where the drivers keep compiled shaders on disk: Mesa, and NVIDIA's own driver.
constexpr const char* kMesaShaderCache = "MESA_SHADER_CACHE_DIR";
constexpr const char* kNvidiaShaderCache = "__GL_SHADER_DISK_CACHE_PATH";

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = g_getenv(name)) old_ = old;
    g_setenv(name, value.c_str(), TRUE);
  }
  ~ScopedVariable() {
    if (old_) {
      g_setenv(name_, old_->c_str(), TRUE);
    } else {
      g_unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

WebContext::WebContext(const AssetStore& store, const ContextOptions& options)
    : data_(webkit_website_data_manager_new("base-data-directory", options.data_dir.c_str(),
                                            "base-cache-directory", options.cache_dir.c_str(),
                                            nullptr)),
      context_(webkit_web_context_new_with_website_data_manager(data_.get())) {
  // Must be decided before the first web process starts.
  webkit_web_context_set_sandbox_enabled(context_.get(), options.sandbox ? TRUE : FALSE);
  // The sandbox hides the user's shader cache, so a sandboxed web process would compile every GL
  // shader again at each start (seconds with a software GL). They get a folder of their own instead,
  // not the user's: nothing outside the sandbox ever loads what they write there.
  if (options.sandbox) {
    std::string folder = options.cache_dir + "/gl-shaders";
    if (g_mkdir_with_parents(folder.c_str(), 0700) == 0) {
      webkit_web_context_add_path_to_sandbox(context_.get(), folder.c_str(), FALSE);
      shader_cache_ = folder;
    }
  }
  // The page is given the user's languages (LANGUAGE, then the locale, as GLib lists them); by itself
  // WebKit offers only the language of LC_CTYPE. The page sees only the first, so the program's
  // leads: the page and the program's own texts pick alike, and sites get the rest in the user's order.
  std::vector<std::string> languages =
      decide_program_languages(options.language, locale_tags(system_languages())).web_view;
  if (!languages.empty()) {
    std::vector<const char*> list;
    for (const std::string& tag : languages) list.push_back(tag.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context_.get(), list.data());
  }
  register_local_scheme(context_.get(), store);
  downloads_ = std::make_unique<DownloadSaver>(context_.get(), options.download_dir);
}

void WebContext::start(const std::function<void()>& first_load) const {
  if (shader_cache_.empty()) {
    first_load();
    return;
  }
  // WebKit starts its processes within the first load; this process's own GL, made later, keeps
  // the system's cache.
  ScopedVariable mesa(kMesaShaderCache, shader_cache_);
  ScopedVariable nvidia(kNvidiaShaderCache, shader_cache_);
  first_load();
}

}  // namespace vlt
