# Sourced by the scripts that drive the real window: starts Xvfb on a display
# it chooses itself, adds its process to the caller's `pids` array, and points
# DISPLAY at it. Needs the caller's `tmp` folder; exits 1 if no server comes up.
start_private_x_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(head -n1 "$tmp/display")"
  export DISPLAY
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
