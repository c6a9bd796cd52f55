#include "demo_site.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "child_spawn.h"

namespace vlt::test {

namespace {

// The value after `label` on the line that holds it, up to the end of the line (or to a run of
// spaces for the one-time code, which has a remark after it).
std::string value_after(const std::string& text, const std::string& label) {
  auto at = text.find(label);
  if (at == std::string::npos) return "";
  auto from = text.find_first_not_of(' ', at + label.size());
  auto end = text.find('\n', from);
  std::string value = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  auto gap = value.find("   ");
  return gap == std::string::npos ? value : value.substr(0, gap);
}

}  // namespace

DemoSite::DemoSite(const std::string& plugin_version) {
  std::vector<std::string> args = {"--pdeathsig", "TERM", "/usr/bin/env", "node", VLT_DEMO_SITE, "--port", "0",
                                   "--today", "2026-12-01", "--seed", "5"};
  if (!plugin_version.empty()) {
    args.push_back("--plugin-version");
    args.push_back(plugin_version);
  }
  // setpriv ends the site with this process, however it ends.
  Spawned site = spawn_process("/usr/bin/setpriv", args, {Stdio::null, Stdio::capture, Stdio::inherit});
  if (site.error != 0) throw std::runtime_error("cannot start the stand-in site: " + reason_text(site.error));
  pid_ = site.pid;
  out_fd_ = site.out_fd;
  // Its greeting ends with the line "Stop with Ctrl+C.".
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char buffer[1024];
  while (text.find("Stop with Ctrl+C.") == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out_fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) break;
    ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  url = value_after(text, "Site URL:");
  user = value_after(text, "Username:");
  password = value_after(text, "Application password:");
  otp = value_after(text, "App code:");
  if (url.empty() || user.empty() || password.empty() || otp.empty()) {
    throw std::runtime_error("the stand-in site did not say where it listens: " + text);
  }
}

DemoSite::~DemoSite() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) ::close(out_fd_);
}

}  // namespace vlt::test
