/*
 * Launches a private dbus-daemon and, if the setup asks for one, a gnome-keyring-daemon on it, and
 * points this process's DBUS_SESSION_BUS_ADDRESS at that bus. The order matters: the temporary
 * folder comes first, then the bus, whose printed address is kept in address_, then the keyring,
 * which finds the bus through the environment. Startup is finished only when the keyring owns its
 * name on the bus. Teardown runs the other way round and removes the folder last.
 */
#include "keyring_session.h"

#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "glib_ptr.h"
#include "child_spawn.h"

namespace vlt::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeyringPassword = "display-test-keyring";

// A session bus that activates nothing but what @SERVICES@ names: the only services on it are the
// ones a test starts.
constexpr const char* kBusConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <servicedir>@SERVICES@</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// One line from `fd`, waiting at most `limit` for it.
std::string read_line(int fd, std::chrono::milliseconds limit) {
  std::string line;
  // One deadline covers the whole line, not each byte: with a limit of 20 s and 5 s already spent,
  // the next poll waits at most 15 s.
  auto deadline = std::chrono::steady_clock::now() + limit;
  char c;
  while (line.empty() || line.back() != '\n') {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Polling first keeps the read from blocking past the deadline. A timeout, an error or end of
    // file leaves the loop with whatever has arrived, so the result may be partial or empty.
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) break;
    if (::read(fd, &c, 1) != 1) break;
    line += c;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The guard matters because kill() with 0 or -1 signals a whole group of processes. Resetting
// `pid` through the reference makes a second call do nothing.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace

KeyringSession::KeyringSession(KeyringSetup setup) {
  std::string pattern = (fs::temp_directory_path() / "vlt-keyring-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  if (setup == KeyringSetup::no_bus) {
    // An address nothing listens on: connecting fails the way it does without a session bus.
    address_ = "unix:path=" + (root_ / "no-bus").string();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // Both pids are still -1 here, so the destructor only has the folder to remove.
    return;
  }
  start_bus(setup == KeyringSetup::keyring_with_prompter);
  if (setup != KeyringSetup::empty_bus) start_keyring();
}

// The keyring ends while its bus still exists, and both daemons are reaped before their folder
// goes. The error_code overload keeps a failed removal from throwing out of the destructor.
KeyringSession::~KeyringSession() {
  stop(keyring_pid_);
  stop(bus_pid_);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void KeyringSession::start_bus(bool prompter) {
  fs::path services = root_ / "services";
  fs::create_directories(services);
  // With this file the bus can start the prompter on demand; without it nothing provides that
  // name.
  if (prompter) {
    std::ofstream(services / "org.gnome.keyring.SystemPrompter.service")
        << "[D-BUS Service]\nName=org.gnome.keyring.SystemPrompter\nExec=/usr/libexec/gcr-prompter\n";
  }
  std::string text = kBusConfig;
  // 10 is the length of "@SERVICES@".
  text.replace(text.find("@SERVICES@"), 10, services.string());
  fs::path config = root_ / "bus.conf";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // daemon reads it.
  std::ofstream(config) << text;
  // setpriv ends the daemons with this process, however it ends.
  Spawned bus = spawn_process("/usr/bin/setpriv",
                              {"--pdeathsig", "TERM", "/usr/bin/dbus-daemon",
                               "--config-file=" + config.string(), "--nofork", "--print-address=1"},
                              {Stdio::null, Stdio::capture, Stdio::null});
  if (bus.error != 0) throw std::runtime_error("cannot start dbus-daemon: " + reason_text(bus.error));
  // setpriv replaces itself with dbus-daemon, and --nofork keeps that in the same process, so this
  // is the daemon's own pid.
  bus_pid_ = bus.pid;
  address_ = read_line(bus.out_fd, std::chrono::seconds(20));
  ::close(bus.out_fd);
  if (address_.empty()) throw std::runtime_error("dbus-daemon printed no address");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

void KeyringSession::start_keyring() {
  fs::path home = root_ / "home", runtime = root_ / "runtime", password = root_ / "password";
  fs::create_directories(home);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  std::ofstream(password) << kKeyringPassword;
  // --unlock reads the password from standard input and creates the login keyring with it; the
  // daemon keeps its files under the temporary home.
  Spawned keyring = spawn_process(
      "/usr/bin/setpriv",
      {"--pdeathsig", "TERM", "/usr/bin/env", "HOME=" + home.string(),
       "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
       "XDG_CACHE_HOME=" + (home / "cache").string(), "XDG_RUNTIME_DIR=" + runtime.string(), "/bin/sh", "-c",
       "exec gnome-keyring-daemon --unlock --foreground --components=secrets < \"$1\"", "sh",
       password.string()},
      {Stdio::null, Stdio::null, Stdio::inherit});
  if (keyring.error != 0)
    throw std::runtime_error("cannot start gnome-keyring-daemon: " + reason_text(keyring.error));
  // setpriv, env and the shell's exec each replace the process in turn, so stop() and the checks
  // below act on the daemon itself.
  keyring_pid_ = keyring.pid;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A running daemon makes waitpid return 0; any other result ends the wait at once instead of
  // after 30 seconds.
  while (!name_has_owner("org.freedesktop.secrets")) {
    if (std::chrono::steady_clock::now() > deadline || waitpid(keyring_pid_, nullptr, WNOHANG) != 0) {
      throw std::runtime_error("gnome-keyring-daemon never took its name on the bus");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A failed connection or call counts as no owner, which lets the startup loop simply try again.
bool KeyringSession::name_has_owner(const char* name) const {
  GError* raw = nullptr;
  // A connection of its own: the process's shared one is left for the code under test to make.
  glib::object_ptr<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw));
  glib::error_ptr error(raw);
  if (!bus) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

bool KeyringSession::keyring_running() const {
  // The pid check comes first because waitpid(-1) would wait for any child.
  return keyring_pid_ > 0 && ::waitpid(keyring_pid_, nullptr, WNOHANG) == 0 &&
         name_has_owner("org.freedesktop.secrets");
}

std::string KeyringSession::secret_tool(const std::vector<std::string>& args) const {
  RunResult run = run_captured("/usr/bin/secret-tool", args);
  return run.out + run.err;
}

}  // namespace vlt::test
