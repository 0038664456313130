#!/usr/bin/env bash
# Makes docs/inspector.png from the real program: starts it in a private X
# server, presses Start (seed 1), opens the inspector (Ctrl+I) on its settling
# view at block 27, presentation 4, and captures the inspector's window.
# Usage: scripts/inspector_screenshot.sh [build folder] [output png] [tab key]
#   tab key: n (network), s (settling, the default) or a (accessibility)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-docs/inspector.png}
tab=${3:-s}
tmp=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT

source scripts/private_x_server.sh
start_private_x_server

start_seeded_run "$build" 2
xdotool key --window "$win" ctrl+i
inspector=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kelvane Inspector$' | head -n1)
sleep 0.5
# The slider has the focus: Home, then 27 steps to the right; the tab by its
# mnemonic; the presentation box by its own.
xdotool key --window "$inspector" Home
for _ in $(seq 27); do xdotool key --window "$inspector" Right; done
xdotool key --window "$inspector" "alt+$tab"
if [ "$tab" = s ]; then
  xdotool key --window "$inspector" alt+e ctrl+a
  xdotool type --window "$inspector" 4
  xdotool key --window "$inspector" Tab
fi
sleep 1
mkdir -p "$(dirname "$out")"
import -window "$inspector" "$out"
echo "wrote $out"
