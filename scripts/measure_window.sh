#!/usr/bin/env bash
# Times the real window in a private X server, as a person meets it:
#   start-up  from starting the program to its first painted window;
#   run       from the click on Start to the end of the run (its last drawing is
#             on the screen), as the window reports it;
#   handler   the part of that spent in Start's handler, from its first step to
#             the end of the run;
#   seen      from the click to the moment a screenshot shows the bar of block 57;
#             a screenshot takes about 50 ms here, so this is the end of the run as
#             seen from outside, late by up to two screenshots.
# The window reports its times through KELVANE_TRACE_TIMING=1 (ui/main_window/timing_trace.h).
# Every repetition starts a new process with --seed 1, so each run is the same run.
# Usage: scripts/measure_window.sh [build folder] [repetitions]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
repetitions=${2:-5}
program="$build/ui/kelvane"
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }

tmp=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT

source scripts/private_x_server.sh
start_private_x_server

now() { date +%s.%N; }
# Milliseconds from $1 to $2, both in seconds.
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }
# Waits up to 30 s for a line of the timing log that starts with this event.
wait_for_line() {
    for _ in $(seq 3000); do
        grep -q "^kelvane-timing $1 " "$2" && return 0
        sleep 0.01
    done
    echo "the window reported no $1" >&2
    return 1
}
field() { awk -v e="$1" -v n="$2" '$2 == e { print $n; exit }' "$3"; }
median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR + 1) / 2; printf "%.1f", (v[int(m)] + v[int(m + 0.5)]) / 2 }'; }

# Places in the window's client area: Start, End, and the bar of block 57 in the chart
# (the chart's origin lies at (256, 272)).
start_button="581 588"
end_button="581 628"
bar_x=$((256 + 405))
bar_y=$((272 + 240))

row() { printf '%-7s %12s %8s %11s %8s\n' "$@"; }
row "" "start-up ms" "run ms" "handler ms" "seen ms"
for i in $(seq "$repetitions"); do
    log="$tmp/timing.$i"
    started=$(now)
    KELVANE_TRACE_TIMING=1 "$program" --seed 1 2>"$log" &
    pid=$!
    pids+=("$pid")
    win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kelvane$' | head -n1)
    wait_for_line first-paint "$log"
    startup=$(ms "$started" "$(field first-paint 3 "$log")")

    # Let the window settle (focus, the rest of its first events) before the click.
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    clicked=$(now)
    # shellcheck disable=SC2086
    xdotool mousemove --window "$win" $start_button click 1
    until import -window root -crop "1x1+$((X + bar_x))+$((Y + bar_y))" -depth 8 txt:- |
            grep -q '#0000FF'; do
        sleep 0.005
    done
    seen=$(ms "$clicked" "$(now)")
    wait_for_line run-end "$log"
    run=$(ms "$clicked" "$(field run-end 3 "$log")")
    handler=$(awk -v s="$(field run-end 4 "$log")" 'BEGIN { printf "%.1f", s * 1000 }')

    # shellcheck disable=SC2086
    xdotool mousemove --window "$win" $end_button click 1
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true

    row "$i" "$startup" "$run" "$handler" "$seen"
    echo "$startup $run $handler $seen" >>"$tmp/rows"
done
medians=()
for column in 1 2 3 4; do medians+=("$(cut -d' ' -f"$column" "$tmp/rows" | median)"); done
row median "${medians[@]}"
