// Where user namespaces are blocked (a container, a chroot, Ubuntu's AppArmor restriction) the
// program starts without the web sandbox: the page works, standard error gets one line and the
// window tells the user, once.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app_identity.h"
#include "asset_store.h"
#include "display_fixture.h"
#include "program_texts.h"
#include "shell.h"
#include "web_sandbox.h"

namespace vlt::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What a container runtime's seccomp filter does to this process and its children: asking for any
// new namespace fails with EPERM (for root too, who would not need a user namespace), and clone3,
// whose flags a filter cannot read, answers ENOSYS so callers fall back to clone.
bool block_namespaces() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  constexpr unsigned kNewNamespaces = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC |
                                      CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args)),  // flags, low half
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kNewNamespaces, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // Every thread of the process, not only this one.
  return syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

// Drives the running application from the main loop: waits for the loaded page, reads the notice,
// runs page script through the bridge, closes the notice and then the window.
struct Driver {
  // A page that never loads ends the run rather than the test's time limit.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool gave_up = false;
  GtkWindow* window = nullptr;
  bool notice_shown = false;
  std::string notice_text;
  bool notice_hidden_after_close = false;
  bool script_started = false;
  JsOutcome page;
};

WebKitWebView* loaded_view(GtkWindow* window) {
  GtkWidget* found = find_widget(GTK_WIDGET(window), WEBKIT_TYPE_WEB_VIEW);
  if (!found) return nullptr;
  WebKitWebView* view = WEBKIT_WEB_VIEW(found);
  const char* uri = webkit_web_view_get_uri(view);
  bool loaded = uri && std::string(uri) == "veltrano://localhost/" && !webkit_web_view_is_loading(view);
  return loaded ? view : nullptr;
}

constexpr const char* kPageScript = R"(
  localStorage.setItem('vlt_probe', 'kept');
  return { href: location.href, title: document.title, stored: localStorage.getItem('vlt_probe'),
           echoed: await vltDesktop.invoke('echo', { n: 2 }) };)";

gboolean drive(gpointer data) {
  auto* d = static_cast<Driver*>(data);
  if (std::chrono::steady_clock::now() > d->deadline) {
    d->gave_up = true;
    g_application_quit(g_application_get_default());
    return G_SOURCE_REMOVE;
  }
  if (!d->window) {
    GList* all = gtk_window_list_toplevels();
    for (GList* it = all; it; it = it->next) {
      if (loaded_view(GTK_WINDOW(it->data))) d->window = GTK_WINDOW(it->data);
    }
    g_list_free(all);
    if (!d->window) return G_SOURCE_CONTINUE;
  }
  if (!d->script_started) {
    d->script_started = true;
    if (GtkWidget* bar = find_widget(GTK_WIDGET(d->window), GTK_TYPE_INFO_BAR)) {
      d->notice_shown = gtk_widget_is_visible(bar);
      if (GtkWidget* label = find_widget(bar, GTK_TYPE_LABEL)) {
        d->notice_text = gtk_label_get_text(GTK_LABEL(label));
      }
    }
    webkit_web_view_call_async_javascript_function(
        loaded_view(d->window), kPageScript, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<JsOutcome*>(data);
          GError* raw = nullptr;
          glib::object_ptr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), result, &raw));
          glib::error_ptr error(raw);
          out->settled = true;
          out->ok = value != nullptr;
          if (!value) out->error = error ? error->message : "no value";
          glib::chars_ptr text(value ? jsc_value_to_json(value.get(), 0) : nullptr);
          out->json = text ? text.get() : "null";
        },
        &d->page);
    return G_SOURCE_CONTINUE;
  }
  if (!d->page.settled) return G_SOURCE_CONTINUE;
  // The user closes the notice the way its close button does.
  if (GtkWidget* bar = find_widget(GTK_WIDGET(d->window), GTK_TYPE_INFO_BAR)) {
    gtk_info_bar_response(GTK_INFO_BAR(bar), GTK_RESPONSE_CLOSE);
    d->notice_hidden_after_close = !gtk_widget_is_visible(bar);
  }
  gtk_window_close(d->window);
  return G_SOURCE_REMOVE;
}

TEST(SandboxFallback, WhereNamespacesAreBlockedThePageWorksAndTheWindowSaysSo) {
  ASSERT_TRUE(block_namespaces()) << "the seccomp filter could not be installed";
  std::string pattern = (fs::temp_directory_path() / "vlt-nosandbox-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;

  ::testing::internal::CaptureStderr();
  WebSandboxCheck check(nullptr);  // "auto", whatever this environment sets
  DesktopApp app(kIdentity);
  auto bridge = std::make_shared<Bridge>();
  bridge->add("echo", [](const Json& args) { return args; });
  app.set_bridge(bridge);
  bool decided_enabled = true;
  ShellOptions options{(root / "data").string(), (root / "cache").string(),
                       (root / "downloads").string(), true, [&] {
                         SandboxDecision d = check.decide();
                         decided_enabled = d.enabled;
                         return d;
                       }};
  options.language = "de";  // the window's own text in the page's language
  Driver driver;
  guint source = g_timeout_add(20, drive, &driver);
  int status = app.run(kMainWindow, AssetStore::embedded(), options);
  if (!driver.gave_up && (!driver.window || !driver.page.settled)) g_source_remove(source);
  std::string printed = ::testing::internal::GetCapturedStderr();
  fs::remove_all(root);

  EXPECT_EQ(status, 0);
  ASSERT_FALSE(driver.gave_up) << "the page never loaded";
  EXPECT_FALSE(decided_enabled) << "the trial should have failed here";
  ASSERT_TRUE(driver.page.ok) << driver.page.error;
  EXPECT_EQ(Json::parse(driver.page.json),
            Json({{"href", "veltrano://localhost/"}, {"title", "Veltrano"}, {"stored", "kept"},
                  {"echoed", {{"n", 2}}}}));
  EXPECT_TRUE(driver.notice_shown);
  EXPECT_EQ(driver.notice_text, program_text(ProgramText::kSandboxNotice, "de"));
  EXPECT_TRUE(driver.notice_hidden_after_close);

  // Exactly one line of ours, naming what failed.
  std::istringstream lines(printed);
  int ours = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("veltrano:", 0) != 0) continue;
    ++ours;
    EXPECT_EQ(line.rfind("veltrano: web sandbox unavailable, running pages without it: ", 0), 0u)
        << line;
  }
  EXPECT_EQ(ours, 1) << printed;
}

}  // namespace
}  // namespace vlt::test
