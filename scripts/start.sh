#!/usr/bin/env bash
# Installs what the programs need, builds the window, kelvane-batch and the Python
# module, and starts the window. Tests and benchmarks are left to scripts/test.sh,
# which completes the same build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A first start configures the programs alone; a build folder that scripts/test.sh
# has configured keeps its tests.
[ -f build/release/CMakeCache.txt ] || cmake --preset programs >/dev/null
cmake --build --preset programs
exec ./build/release/ui/kelvane "$@"
