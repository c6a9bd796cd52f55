// A bare WebKitGTK window with default settings on the same page, from the page folder:
//   startup_baseline <page folder> [scheme]
// With "scheme" the folder is served through a plain custom scheme instead of file://, which shows
// what any custom-scheme origin costs before the program's own work.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "startup_measure.h"

namespace {

// Set in main before any load starts, since serve_file reads it on every request. The request path
// begins with a slash, so joining is plain appending: "/index.html" becomes "<folder>/index.html".
std::string page_root;

void serve_file(WebKitURISchemeRequest* request, gpointer) {
  std::string asked = webkit_uri_scheme_request_get_path(request);
  std::string path = page_root + asked;
  gchar* data = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  // Two dots anywhere in the path are refused, so a file named "a..b.js" is not served either.
  if (asked.find("..") != std::string::npos) {
    error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "outside the page folder");
  } else {
    g_file_get_contents(path.c_str(), &data, &length, &error);
  }
  // A failed read leaves data null, so the error is the one thing to free here.
  if (error) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The suffix alone decides the type, and anything not listed goes out as JavaScript; a page with
  // other kinds of files needs them added here.
  const char* type = g_str_has_suffix(path.c_str(), ".html") ? "text/html"
                     : g_str_has_suffix(path.c_str(), ".css") ? "text/css"
                     : g_str_has_suffix(path.c_str(), ".png") ? "image/png"
                     : g_str_has_suffix(path.c_str(), ".json") ? "application/json"
                                                                : "text/javascript";
  // The stream takes over the buffer and releases it with g_free. The unref below drops just this
  // function's reference; the request holds its own while it reads.
  GInputStream* stream = g_memory_input_stream_new_from_data(data, static_cast<gssize>(length), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(length), type);
  g_object_unref(stream);
}

// The scheme is set up on the context before the view exists, so the first load already finds it.
// Secure and CORS-enabled let the page count as a secure context and load its own module scripts
// and fetches under CORS rules.
GtkWidget* scheme_view() {
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", serve_file, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");
  GtkWidget* view = webkit_web_view_new_with_context(context);
  g_object_unref(context);  // the view keeps it
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  bool scheme = argc == 3 && std::string(argv[2]) == "scheme";
  if (argc < 2 || argc > 3 || (argc == 3 && !scheme)) {
    std::fprintf(stderr, "usage: startup_baseline <page folder> [scheme]\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  page_root = std::filesystem::absolute(argv[1]).string();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* view = scheme ? scheme_view() : webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  // Hooked up before either load call below, because the script it adds runs at document start and
  // would miss a document that had already begun.
  vlt::startup::report_when_loaded(window, WEBKIT_WEB_VIEW(view), scheme ? "bare-webkitgtk-scheme" : "bare-webkitgtk");
  gtk_widget_show_all(window);
  if (scheme) {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  } else {
    // g_filename_to_uri accepts absolute paths only, which page_root is by now, and escapes
    // characters such as spaces.
    std::string page = (std::filesystem::path(page_root) / "index.html").string();
    gchar* uri = g_filename_to_uri(page.c_str(), nullptr, nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    g_free(uri);
  }
  gtk_main();
  return 0;
}
