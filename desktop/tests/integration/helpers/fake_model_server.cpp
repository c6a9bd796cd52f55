// Stands in for the ollama program in display tests. `serve` listens on 127.0.0.1 at the port in
// VLT_FAKE_PORT until killed or until the process that started it ends; `list` prints a listing
// with only its header; `pull` succeeds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A descriptor that becomes readable when the parent process ends, or -1 when it is already gone.
// Not PR_SET_PDEATHSIG: that follows the parent thread, and the shell starts servers from a bridge
// worker thread that ends as soon as the start has been answered.
int watch_parent() {
  pid_t parent = getppid();
  int fd = static_cast<int>(syscall(SYS_pidfd_open, parent, 0));
  if (fd >= 0 && getppid() != parent) {  // it ended before the watch was in place
    close(fd);
    return -1;
  }
  return fd;
}

int serve(int port) {
  // A test that crashes must not leave a server behind holding its output open.
  int parent = watch_parent();
  if (parent < 0) return 5;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 2;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 3;
  if (listen(fd, 16) != 0) return 4;
  for (;;) {
    pollfd ready[] = {{fd, POLLIN, 0}, {parent, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) continue;
    if (ready[1].revents != 0) return 0;
    if (ready[0].revents == 0) continue;
    int client = accept(fd, nullptr, nullptr);
    if (client >= 0) close(client);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  if (std::strcmp(argv[1], "serve") == 0) {
    const char* port = std::getenv("VLT_FAKE_PORT");
    return port ? serve(std::atoi(port)) : 1;
  }
  if (std::strcmp(argv[1], "list") == 0) {
    std::puts("NAME    ID    SIZE    MODIFIED");
    return 0;
  }
  if (std::strcmp(argv[1], "pull") == 0) return 0;
  return 1;
}
