#!/usr/bin/env bash
# Installs what is missing, builds Kelvane and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/ui/kelvane "$@"
