#!/usr/bin/env bash
# Installs what is missing, builds Kelvane and runs every test; then the static
# checks, and every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release
bash scripts/lint.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
