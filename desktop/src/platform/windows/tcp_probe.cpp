// A TCP connect with a time limit over Winsock.
#include "tcp_probe.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace vlt {
namespace {

// WSAStartup runs once, on the first probe; later calls reuse its result, a failure included.
bool winsock_ready() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

}  // namespace

bool tcp_port_open(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit) {
  if (!winsock_ready()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;  // an address, never a name lookup
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return false;
  SOCKET s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  bool open = false;
  if (s != INVALID_SOCKET) {
    u_long nonblocking = 1;
    // Without this, connect() would block for the system's own timeout instead of `limit`.
    ioctlsocket(s, FIONBIO, &nonblocking);
    if (connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0) {
      open = true;
    } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
      // The connect is still under way. Success shows up as writable, a refusal in the except set;
      // watching both lets a refusal end the wait early, and only a writable socket counts as
      // open.
      fd_set writable, failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      // Split into seconds and microseconds: 1500 ms becomes 1 and 500000.
      timeval wait{static_cast<long>(limit.count() / 1000), static_cast<long>((limit.count() % 1000) * 1000)};
      open = select(0, nullptr, &writable, &failed, &wait) > 0 && FD_ISSET(s, &writable);
    }
    closesocket(s);
  }
  freeaddrinfo(found);
  return open;
}

}  // namespace vlt
