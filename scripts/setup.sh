#!/usr/bin/env bash
# Installs the Debian packages that Kelvane needs. Idempotent: when everything is
# present it only checks and returns.
#   bash scripts/setup.sh           what building and running the programs need
#                                   (the window, kelvane-batch, the Python module)
#   bash scripts/setup.sh --tests   that and what the tests and checks need (the
#                                   test frameworks, the X server, the cross build
#                                   for 64-bit Arm and its emulators, the linters)
set -euo pipefail

tests=false
case ${1:-} in
"") ;;
--tests) tests=true ;;
*)
  echo "usage: scripts/setup.sh [--tests]" >&2
  exit 2
  ;;
esac

programs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev qt6-charts-dev libqt6opengl6-dev
  libcli11-dev libtomlplusplus-dev libssl-dev libmpfr-dev
  # fitting: derivative-free optimisers
  libnlopt-cxx-dev libnlopt-dev
  fonts-liberation fonts-ipafont-gothic fonts-komatuna fonts-roboto-unhinted
  pybind11-dev python3-dev python3-numpy
  # network files (HDF5), and h5py for the Python module's users and tests
  libhdf5-dev python3-h5py
  # the manual pages, made from the programs' own help at build time
  help2man
  # cpack's dependencies of the Debian package (dpkg-shlibdeps)
  dpkg-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  g++-aarch64-linux-gnu libc6-dev-arm64-cross libssl-dev:arm64 qemu-user
  libgtest-dev:arm64 libgmock-dev:arm64
  xvfb xauth xdotool x11-utils imagemagick desktop-file-utils
  clang libclang-rt-dev clang-tidy-22 clang-format cppcheck time
  python3-pytest python3-matplotlib
  # the t quantile's reference in the results tests and its table's generator
  # (scripts/make_student_t_975_table.sh), and its series' derivation
  # (scripts/student_t_975_series.py)
  libboost-dev python3-mpmath
  # the Debian package's check
  fakeroot lintian appstream man-db
)
packages=("${programs[@]}")
if $tests; then
  packages+=("${test_packages[@]}")
fi

# A name without an architecture is the build machine's package (or one for all
# architectures), whatever other architectures have installed beside it.
native=$(dpkg --print-architecture)
installed() {
  case $1 in
  *:*) [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ] ;;
  *) dpkg-query -W -f='${db:Status-Status} ${Architecture}\n' "$1" 2>/dev/null |
    grep -qxE "installed ($native|all)" ;;
  esac
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# The aarch64 cross build of the tests takes libcrypto and GoogleTest from Debian's arm64
# packages, installed beside the build machine's own (multiarch).
if $tests && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
