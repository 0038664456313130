# Sourced by the scripts that drive the real window. start_private_x_server
# starts Xvfb on a display it chooses itself, adds its process to the caller's
# `pids` array, and points DISPLAY at it; it needs the caller's `tmp` folder and
# exits 1 if no server comes up.
start_private_x_server() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null ||
      { echo "$(basename "$0"): $tool is missing; scripts/setup.sh --tests installs it" >&2; exit 1; }
  done
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(head -n1 "$tmp/display")"
  export DISPLAY
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# Starts the program of build folder $1 (seed 1) in the private server, presses
# Start and waits $2 seconds for the run to be drawn. Sets `win` to its window.
start_seeded_run() {
  "$1/ui/kelvane" --seed 1 &
  pids+=($!)
  win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kelvane$' | head -n1)
  sleep 0.5
  # Start sits at (544, 576) in the client area, 75 x 25.
  xdotool mousemove --window "$win" 581 588 click 1
  sleep "$2"
}
