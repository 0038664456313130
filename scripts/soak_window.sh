#!/usr/bin/env bash
# Long use of the real window: starts the program in a private X server with
# --seed 1, presses Start 20 times in a row, each time waiting until the run has
# ended on the screen, and reads the process's resident size after Start 1, 5
# and 20. Memory is steady when the size after Start 20 is within 3 % of the
# size after Start 5 (Start 1 fills the caches of fonts, pictures and the X
# connection, so it is only shown). Takes about a minute.
#
#   bash scripts/soak_window.sh [build folder]     (default build/release)
#
# Environment: SOAK_STARTS (default 20), SOAK_TOLERANCE_PERCENT (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
starts=${SOAK_STARTS:-20}
tolerance=${SOAK_TOLERANCE_PERCENT:-3}
[ "$starts" -ge 5 ] || { echo "soak: SOAK_STARTS must be at least 5" >&2; exit 2; }

if [ "$build" = build/release ]; then
  bash scripts/setup.sh --tests
  cmake --preset release >/dev/null
  cmake --build --preset release --target kelvane >/dev/null
fi
program="$build/ui/kelvane"
[ -x "$program" ] || { echo "soak: $program not found" >&2; exit 2; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

source scripts/private_x_server.sh
start_private_x_server

"$program" --seed 1 &
app=$!
pids=("$app" "${pids[@]}")
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kelvane$' | head -n1 || true)
[ -n "$win" ] || { echo "soak: no window appeared" >&2; exit 1; }

# Without a window manager the window has no frame, so its pixels are those of
# the client area. Crop geometries are WIDTHxHEIGHT+X+Y in the client area.
memo_area=241x209+8+272
# The blue bar under block 57: chart origin (256, 272), chart pixel (405, 240).
bar_pixel=1x1+661+512

# A digest of what the window shows in one area.
area_digest() {
  import -window "$win" -crop "$1" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
pixel_colour() {
  import -window "$win" -crop "$1" +repage -depth 8 txt:- 2>/dev/null |
    sed -nE '2s/.*(#[0-9A-F]{6}).*/\1/p'
}
error_box_open() {
  [ "$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | wc -l)" -gt 1 ]
}
resident_kib() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$app/status"
}

# Give the window a moment to settle after it is mapped.
sleep 1
for n in $(seq "$starts"); do
  # The run has ended when the memo has gained its line: either one more row of
  # text, or, once the memo is full, a shorter handle on its scroll bar. The
  # chart's last bar stays blue from one run to the next, so it cannot tell.
  before=$(area_digest "$memo_area")
  # Start sits at (544, 576) in the client area, 75 x 25.
  xdotool mousemove --window "$win" 581 588 click 1
  ended=false
  deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$app" 2>/dev/null || { echo "soak: the program ended during Start $n" >&2; exit 1; }
    if error_box_open; then
      echo "soak: Start $n ended in an error box" >&2
      exit 1
    fi
    if [ "$(area_digest "$memo_area")" != "$before" ]; then
      ended=true
      break
    fi
    sleep 0.1
  done
  $ended || { echo "soak: run $n did not end within two minutes" >&2; exit 1; }
  if [ "$(pixel_colour "$bar_pixel")" != "#0000FF" ]; then
    echo "soak: after Start $n the chart has no bar under block 57" >&2
    exit 1
  fi
  case $n in
    1) rss1=$(resident_kib) ;;
    5) rss5=$(resident_kib) ;;
  esac
done
rssN=$(resident_kib)

echo "soak: resident size after Start 1: $rss1 KiB"
echo "soak: resident size after Start 5: $rss5 KiB"
echo "soak: resident size after Start $starts: $rssN KiB"
growth=$(awk -v a="$rss5" -v b="$rssN" 'BEGIN { printf "%.2f", (b - a) * 100 / a }')
echo "soak: from Start 5 to Start $starts: $growth %"
if awk -v g="$growth" -v t="$tolerance" 'BEGIN { exit !(g > t || g < -t) }'; then
  echo "soak: memory is not steady (more than $tolerance % apart)" >&2
  exit 1
fi
echo "soak: memory steady"
