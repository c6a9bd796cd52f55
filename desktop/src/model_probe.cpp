// Finding the server: is its port open, and where is its program.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "model_server.h"
#include "process.h"

namespace vlt {
namespace {

struct AddrInfoFree {
  void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

// One non-blocking connect with a time limit; no data is sent.
bool connect_within(const addrinfo& addr, std::chrono::milliseconds limit) {
  int fd = ::socket(addr.ai_family, addr.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, addr.ai_protocol);
  if (fd < 0) return false;
  bool open = false;
  if (::connect(fd, addr.ai_addr, addr.ai_addrlen) == 0) {
    open = true;
  } else if (errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    int so_error = 0;
    socklen_t len = sizeof so_error;
    open = ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len) == 0 && so_error == 0;
  }
  ::close(fd);
  return open;
}

}  // namespace

bool probe_server(const ModelServerConfig& config) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;  // an address, never a name lookup
  addrinfo* found = nullptr;
  std::string port = std::to_string(config.port);
  if (::getaddrinfo(config.host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  std::unique_ptr<addrinfo, AddrInfoFree> owner(found);
  return connect_within(*found, config.probe_limit);
}

std::string program_search_path(const ModelServerConfig& config) {
  if (config.search_path) return *config.search_path;
  const char* path = std::getenv("PATH");
  return path ? path : "";
}

std::optional<std::string> locate_ollama(const ModelServerConfig& config) {
  for (const auto& candidate : config.candidate_paths) {
    // Paths of another system (C:\...) are relative here and would name files in the working folder.
    if (candidate.empty() || candidate.front() != '/') continue;
    struct stat st{};
    if (::stat(candidate.c_str(), &st) == 0) return candidate;
  }
  return find_in_path(config.program, program_search_path(config));
}

}  // namespace vlt
