# Cross-building for 64-bit Arm with Debian's cross compiler (g++-aarch64-linux-gnu and
# libc6-dev-arm64-cross); the programs run under qemu-aarch64 -L /usr/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Header-only packages (CLI11, Boost) come from the build machine; batch/CMakeLists.txt
# puts their headers in a folder of their own.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
# Boost's package files lie under the build machine's own library folder.
file(GLOB build_machine_boost LIST_DIRECTORIES true /usr/lib/*-linux-gnu/cmake/Boost-*)
if(build_machine_boost)
  list(GET build_machine_boost 0 Boost_DIR)
endif()
