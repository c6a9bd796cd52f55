#include "runnable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vlt {

int runnable_file_error(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return errno;
  // execve refuses anything but a regular file with EACCES.
  if (!S_ISREG(st.st_mode)) return EACCES;
  // The effective ids, as execve uses them; this also catches a file on a noexec mount.
  if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

}  // namespace vlt
