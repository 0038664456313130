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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$build/ui/kelvane" --seed 1 &
pids+=($!)
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kelvane$' | head -n1)
sleep 0.5
# Start sits at (544, 576) in the client area, 75 x 25.
xdotool mousemove --window "$win" 581 588 click 1
sleep 3
mkdir -p "$(dirname "$out")"
import -window "$win" "$out"
echo "wrote $out"
