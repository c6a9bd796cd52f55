# Cross build for 64-bit ARM (Raspberry Pi OS and other Debian arm64 systems) on a Debian machine of
# another architecture: Debian's cross compiler, and an arm64 root (scripts/arm64-sysroot) holding
# the -dev packages. Pass the root as -DVLT_SYSROOT=<absolute path>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# try_compile projects read this file again and see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VLT_SYSROOT)
if(NOT VLT_SYSROOT OR NOT IS_DIRECTORY "${VLT_SYSROOT}/usr/include")
  message(FATAL_ERROR "VLT_SYSROOT must name an arm64 root made by scripts/arm64-sysroot")
endif()
set(CMAKE_SYSROOT ${VLT_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${VLT_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the root's .pc files only and prefixes their paths with the root.
set(ENV{PKG_CONFIG_LIBDIR} "${VLT_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${VLT_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VLT_SYSROOT})
set(ENV{PKG_CONFIG_PATH} "")

# Test discovery and ctest run the arm64 binaries through qemu, with the root's loader and libraries.
find_program(VLT_QEMU_AARCH64 qemu-aarch64-static)
if(VLT_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VLT_QEMU_AARCH64} -L ${VLT_SYSROOT})
endif()

# The package's architecture, and dependencies looked up in the root rather than on this machine.
set(VLT_DEB_ARCHITECTURE arm64)
