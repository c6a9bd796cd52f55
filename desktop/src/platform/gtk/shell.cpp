#include "shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "dark_variant.h"
#include "notice_sender.h"
#include "download_saver.h"
#include "glib_ptr.h"
#include "main_window.h"
#include "program_texts.h"
#include "pdf_printer.h"
#include "web_context.h"

namespace vlt {

struct DesktopApp::Impl {
  glib::object_ptr<GtkApplication> app;
  std::shared_ptr<const Bridge> bridge = std::make_shared<const Bridge>();
  std::function<void()> close_hook;
  std::shared_ptr<PdfPrinter> printer = std::make_shared<PdfPrinter>();
  std::shared_ptr<DarkVariant> dark_variant = std::make_shared<DarkVariant>();

  // Set for the duration of run().
  const WindowDescription* window_description = nullptr;
  // Borrowed from run()'s caller, like the two pointers beside it; they are read in activate() and
  // not owned.
  const AssetStore* store = nullptr;
  const ShellOptions* options = nullptr;
  std::unique_ptr<WebContext> context;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<NotificationClicks> notification_clicks;
  bool ending = false;

  static void on_activate(GtkApplication*, gpointer data) { static_cast<Impl*>(data)->activate(); }

  // Logging out, `kill` or Ctrl+C in a terminal: the window closes as if the user closed it, so the
  // close hook stops what the program started and WebKit writes what the page stored.
  static gboolean on_end_signal(gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->window && !self->ending) {  // asked again while closing: end at once
      self->ending = true;
      gtk_window_close(self->window->window());
    } else {
      // Reached before there is a window to close, or on the second signal: the first Ctrl+C
      // closes the window, another one quits the loop.
      g_application_quit(G_APPLICATION(self->app.get()));
    }
    // The source has to stay, both to hear a second signal and because run() removes it by its id
    // after the loop.
    return G_SOURCE_CONTINUE;
  }

  void activate() {
    if (window) {  // a second launch brings the one window forward
      gtk_window_present(window->window());
      return;
    }
    ContextOptions context_options{options->data_dir, options->cache_dir, options->download_dir,
                                   options->sandbox, options->language};
    MainWindowSetup setup;
    if (options->sandbox && options->check_sandbox) {
      SandboxDecision sandbox = options->check_sandbox();
      context_options.sandbox = sandbox.enabled;
      if (sandbox.notice) setup.notice = program_text(ProgramText::kSandboxNotice, options->language);
    }
    context = std::make_unique<WebContext>(*store, context_options);
    setup.description = *window_description;
    setup.bridge = bridge;
    setup.on_close_request = close_hook;
    setup.hardware_acceleration = options->hardware_acceleration;
    setup.background = options->window_background;
    window = std::make_unique<MainWindow>(context->get(), *store, std::move(setup));
    gtk_application_add_window(app.get(), window->window());
    printer->attach(window->view(), options->download_dir);
    dark_variant->attach(GTK_WIDGET(window->window()));
    // A click on one of our notifications: the window forward, on the site it was about.
    notification_clicks = std::make_unique<NotificationClicks>(G_APPLICATION(app.get()), [this](const std::string& site) {
      if (window) open_site_in_page(window->window(), window->view(), site);
    });
    context->start([this] { window->open(); });
  }
};

ShellOptions default_shell_options(const AppIdentity& identity) {
  std::string id(identity.identifier);
  ShellOptions options;
  options.data_dir = (std::filesystem::path(g_get_user_data_dir()) / id).string();
  options.cache_dir = (std::filesystem::path(g_get_user_cache_dir()) / id).string();
  options.download_dir = user_download_folder();
  return options;
}

DesktopApp::DesktopApp(const AppIdentity& identity) : impl_(std::make_unique<Impl>()) {
  std::string id(identity.identifier);
  std::string name(identity.product_name);
  // Set before GTK is initialised in run(), since GTK 3 derives the window's class from the
  // program name.
  g_set_prgname(id.c_str());
  g_set_application_name(name.c_str());
  impl_->app.reset(gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
}

// Repeats the teardown of run() for the case where run() was not called or returned early with an
// error. After a full run the pointers are already null and resetting them again does nothing.
DesktopApp::~DesktopApp() {
  impl_->printer->detach();
  impl_->dark_variant->detach();
  impl_->notification_clicks.reset();
  impl_->window.reset();
  impl_->context.reset();
}

void DesktopApp::set_bridge(std::shared_ptr<const Bridge> bridge) { impl_->bridge = std::move(bridge); }

void DesktopApp::on_close_request(std::function<void()> hook) { impl_->close_hook = std::move(hook); }

std::shared_ptr<PagePrinter> DesktopApp::page_printer() const { return impl_->printer; }

std::function<void(const std::string&)> DesktopApp::page_background_listener() const {
  // The listener holds its own reference to the variant and none to this object, so it can be
  // called after the application is destroyed.
  return [variant = impl_->dark_variant](const std::string& colour) { variant->follow(colour); };
}

int DesktopApp::run(const WindowDescription& window, const AssetStore& store,
                    const ShellOptions& options) {
  impl_->window_description = &window;
  impl_->store = &store;
  impl_->options = &options;
  GApplication* app = G_APPLICATION(impl_->app.get());
  glib::SignalConnection activate(impl_->app.get(), "activate", Impl::on_activate, impl_.get());

  // Tried before registering: registration emits "startup", where GTK would initialise itself and
  // end the process if there is no display. This way the failure gets the message and status 1.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "error while running %s application: cannot open the display\n",
                 kWebViewLibrary);
    return 1;
  }
  GError* raw = nullptr;
  // If another instance already owns the identifier, registering still succeeds. g_application_run
  // then passes the activation to that instance, whose activate() presents its window, and returns
  // here without a window having been made.
  if (!g_application_register(app, nullptr, &raw)) {
    glib::error_ptr error(raw);
    std::fprintf(stderr, "error while running %s application: %s\n", kWebViewLibrary,
                 error ? error->message : "the application could not be registered");
    return 1;
  }
  guint end_signals[] = {g_unix_signal_add(SIGTERM, Impl::on_end_signal, impl_.get()),
                         g_unix_signal_add(SIGINT, Impl::on_end_signal, impl_.get()),
                         g_unix_signal_add(SIGHUP, Impl::on_end_signal, impl_.get())};
  // No arguments are passed on: the program takes none.
  int status = g_application_run(app, 0, nullptr);
  // The handlers hold a bare pointer to the Impl and would otherwise stay on the main context
  // after the loop has ended.
  for (guint source : end_signals) g_source_remove(source);
  // Done here and not left to the destructor, because the context needs the store, which the
  // caller need not keep beyond run().
  impl_->printer->detach();
  impl_->dark_variant->detach();
  impl_->notification_clicks.reset();
  impl_->window.reset();
  impl_->context.reset();
  return status;
}

}  // namespace vlt
