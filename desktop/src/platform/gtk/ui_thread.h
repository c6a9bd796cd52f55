// Handing work from a worker thread to the thread that runs the window.
#pragma once

#include <glib.h>

namespace vlt {

// Queues `fn(data)` on the default main context. Unlike g_main_context_invoke, it never runs `fn`
// on the calling thread, which GLib does whenever that thread can take the context for a moment
// (the window's thread between two turns of its loop).
inline void run_on_ui_thread(GSourceFunc fn, gpointer data) {
  g_idle_add_full(G_PRIORITY_DEFAULT, fn, data, nullptr);
}

}  // namespace vlt
