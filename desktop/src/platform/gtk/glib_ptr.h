// One owning alias per GLib type, so every reference taken is given back exactly once.
#pragma once

#include <glib-object.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

namespace vlt::glib {

template <typename T, auto Release>
struct Releaser {
  void operator()(T* p) const {
    if (p) Release(p);
  }
};

template <typename T>
void unref_object(T* p) {
  g_object_unref(p);
}

template <typename T>
using object_ptr = std::unique_ptr<T, Releaser<T, unref_object<T>>>;
using chars_ptr = std::unique_ptr<gchar, Releaser<gchar, g_free>>;
using error_ptr = std::unique_ptr<GError, Releaser<GError, g_error_free>>;
using bytes_ptr = std::unique_ptr<GBytes, Releaser<GBytes, g_bytes_unref>>;
using main_context_ptr = std::unique_ptr<GMainContext, Releaser<GMainContext, g_main_context_unref>>;
using reply_ptr = std::unique_ptr<WebKitScriptMessageReply,
                                  Releaser<WebKitScriptMessageReply, webkit_script_message_reply_unref>>;

// Takes a new reference; for borrowed pointers handed to us by a callback.
template <typename T>
object_ptr<T> ref(T* p) {
  return object_ptr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}
// Adopts a floating or full reference as our own.
template <typename T>
object_ptr<T> adopt_sink(T* p) {
  return object_ptr<T>(p ? static_cast<T*>(g_object_ref_sink(p)) : nullptr);
}

// A signal handler that is disconnected when this goes away; holds the instance alive meanwhile.
class SignalConnection {
 public:
  SignalConnection() = default;
  template <typename Instance, typename Callback>
  SignalConnection(Instance* instance, const char* signal, Callback callback, gpointer data)
      : instance_(G_OBJECT(g_object_ref(instance))),
        id_(g_signal_connect(instance, signal, G_CALLBACK(callback), data)) {}
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      reset();
      instance_ = std::exchange(other.instance_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SignalConnection() { reset(); }

  void reset() {
    if (!instance_) return;
    if (id_ && g_signal_handler_is_connected(instance_, id_)) g_signal_handler_disconnect(instance_, id_);
    g_object_unref(instance_);
    instance_ = nullptr;
    id_ = 0;
  }

 private:
  GObject* instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace vlt::glib
