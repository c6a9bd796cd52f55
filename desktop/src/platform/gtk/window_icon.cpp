#include "window_icon.h"

namespace vlt {

glib::object_ptr<GdkPixbuf> load_icon(const AssetStore& store, std::string_view key) {
  std::optional<AssetAnswer> answer = store.serve(key);
  if (!answer || answer->key != key) return nullptr;
  glib::object_ptr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  const auto* bytes = reinterpret_cast<const guchar*>(answer->body.data());
  bool written = gdk_pixbuf_loader_write(loader.get(), bytes, answer->body.size(), nullptr);
  // close() must run even after a failed write, or the loader complains when finalized.
  bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) return nullptr;
  return glib::ref(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace vlt
