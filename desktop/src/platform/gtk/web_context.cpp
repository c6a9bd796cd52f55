#include "web_context.h"

#include "scheme_handler.h"

namespace vlt {

WebContext::WebContext(const AssetStore& store, const ContextOptions& options)
    : data_(webkit_website_data_manager_new("base-data-directory", options.data_dir.c_str(),
                                            "base-cache-directory", options.cache_dir.c_str(),
                                            nullptr)),
      context_(webkit_web_context_new_with_website_data_manager(data_.get())) {
  // Must be decided before the first web process starts.
  webkit_web_context_set_sandbox_enabled(context_.get(), options.sandbox ? TRUE : FALSE);
  register_local_scheme(context_.get(), store);
  downloads_ = std::make_unique<DownloadSaver>(context_.get(), options.download_dir);
}

}  // namespace vlt
