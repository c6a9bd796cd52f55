// A private session bus for one test process, made before anything in the process connects to a
// bus: empty (no Secret Service), with GNOME Keyring on it (a test keyring in a temporary home,
// unlocked with a known password), or no bus at all. The test's own process and everything it
// starts use it through DBUS_SESSION_BUS_ADDRESS.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vlt::test {

enum class KeyringSetup {
  no_bus,
  empty_bus,
  unlocked_keyring,
  // The keyring and its password prompt (gcr-prompter, shown on the test display): an unlock asks
  // and waits for an answer that never comes.
  keyring_with_prompter,
};

class KeyringSession {
 public:
  // Throws std::runtime_error when a daemon cannot be started.
  explicit KeyringSession(KeyringSetup setup);
  ~KeyringSession();
  KeyringSession(const KeyringSession&) = delete;
  KeyringSession& operator=(const KeyringSession&) = delete;

  // Whether the keyring daemon is still running and holds its name on the bus.
  bool keyring_running() const;
  // Runs secret-tool with `args` on this bus; its standard output and error together.
  std::string secret_tool(const std::vector<std::string>& args) const;

 private:
  void start_bus(bool prompter);
  void start_keyring();
  bool name_has_owner(const char* name) const;

  std::filesystem::path root_;
  std::string address_;
  pid_t bus_pid_ = -1;
  pid_t keyring_pid_ = -1;
};

}  // namespace vlt::test
