#!/usr/bin/env bash
# Makes docs/screenshot.png from the real window: starts the program in a
# private X server, presses Start (seed 1) and captures the window after the run.
# Usage: scripts/screenshot.sh [build folder] [output png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-docs/screenshot.png}
tmp=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT

source scripts/private_x_server.sh
start_private_x_server

start_seeded_run "$build" 3
mkdir -p "$(dirname "$out")"
import -window "$win" "$out"
echo "wrote $out"
