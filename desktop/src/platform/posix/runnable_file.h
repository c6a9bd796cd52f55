// Whether a path names a program this process may start, decided from the file itself rather than
// from a failed exec: under qemu-user a child of posix_spawn that fails its exec is a plain fork
// that exits 127, indistinguishable from a program that ran and failed.
#pragma once

#include <string>

namespace vlt {

// 0 when `path` is a regular file the effective user may execute; otherwise the errno an exec of it
// would fail with (ENOENT for a missing file, EACCES for a folder, a device or a file without
// execute permission, ENOTDIR, ELOOP, ... as stat reports them).
int runnable_file_error(const std::string& path);

}  // namespace vlt
