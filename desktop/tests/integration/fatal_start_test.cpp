// The program itself, started where no window can open: one line on standard error, failure status.
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/wait.h>

#include <string>

namespace {

TEST(FatalStart, NoDisplayGivesTheMessageAndAFailureStatus) {
  std::string home = g_get_tmp_dir();
  // No DISPLAY, no WAYLAND_DISPLAY: the window system cannot be reached.
  gchar* argv[] = {const_cast<gchar*>(VLT_PROGRAM), nullptr};
  std::string home_var = "HOME=" + home;
  gchar* envp[] = {home_var.data(), const_cast<gchar*>("PATH=/usr/bin:/bin"), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint wait_status = 0;
  GError* error = nullptr;
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, envp, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                           &wait_status, &error))
      << (error ? error->message : "");
  std::string stdout_text = out ? out : "";
  std::string stderr_text = err ? err : "";
  g_free(out);
  g_free(err);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_NE(WEXITSTATUS(wait_status), 0);
  EXPECT_EQ(stderr_text.rfind("error while running WebKitGTK application: ", 0), 0u) << stderr_text;
  EXPECT_EQ(stderr_text.find('\n'), stderr_text.size() - 1) << "one line: " << stderr_text;
  EXPECT_EQ(stdout_text, "");
}

}  // namespace
