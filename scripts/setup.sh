#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kelvane need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  qt6-charts-dev libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libboost-dev libtomlplusplus-dev
  libssl-dev libmpfr-dev g++-aarch64-linux-gnu libc6-dev-arm64-cross
  xvfb xauth xdotool x11-utils imagemagick desktop-file-utils qemu-user
  fonts-liberation fonts-ipafont-gothic fonts-komatuna fonts-roboto-unhinted
  clang libclang-rt-dev clang-tidy clang-format cppcheck time
  pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
