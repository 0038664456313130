# Cross-building for 64-bit Arm with Debian's cross compiler (g++-aarch64-linux-gnu and
# libc6-dev-arm64-cross); the programs run under qemu-aarch64 -L /usr/aarch64-linux-gnu.
# What it builds: the model, the run, experiment files and kelvane-batch without Qt
# (cmake --preset aarch64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Header-only packages (CLI11, toml++) come from the build machine; the cross
# compiler looks in its own folder before the build machine's /usr/include.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
set(tomlplusplus_DIR ${CMAKE_CURRENT_LIST_DIR}/header-only)
# OpenSSL's libcrypto (the manifests' SHA-256) from Debian's arm64 package, installed
# beside the build machine's own (libssl-dev:arm64; scripts/setup.sh adds the arm64
# architecture), linked statically so that the program needs nothing under qemu-aarch64
# but the cross compiler's own libraries. Its configuration header lies in
# /usr/include/aarch64-linux-gnu, where the cross compiler looks.
set(OPENSSL_INCLUDE_DIR /usr/include CACHE PATH "OpenSSL's headers")
set(OPENSSL_CRYPTO_LIBRARY /usr/lib/aarch64-linux-gnu/libcrypto.a CACHE FILEPATH "arm64 libcrypto")
# The program is linked statically, so that it runs under qemu-aarch64 whatever arm64
# libraries the build machine has: libssl-dev:arm64 brings Debian's multiarch libc6:arm64,
# another build of the C library than the cross compiler's, and a dynamically linked
# program run with -L /usr/aarch64-linux-gnu would load the loader of one and the libc of
# the other (and hang in its first pthread_create).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# MPFR is left out: the model's logarithm takes its own exact fallback, which rounds
# the same.
