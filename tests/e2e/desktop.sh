# Sourced by the end-to-end scripts that need a desktop: a private Xvfb
# screen with openbox, torn down on exit with the game.
#   out=DIR; source desktop.sh; start_desktop WIDTHxHEIGHT
# Sets DISPLAY, $runtime (a private XDG_RUNTIME_DIR) and fail(), which
# takes a screenshot before it stops the script; the script puts the
# game's process id in $game_pid.
xvfb="" openbox_pid="" game_pid=""
fail() {
  echo "FAIL: $*"
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}
cleanup() {
  local pid
  for pid in "$game_pid" "$openbox_pid" "$xvfb"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
}
trap cleanup EXIT

start_desktop() {
  local displayfile="$out/display"
  rm -f "$displayfile"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$displayfile" 2>"$out/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
  [ -s "$displayfile" ] || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$displayfile")"
  export DISPLAY
  XDG_CACHE_HOME="$out/cache" XDG_CONFIG_HOME="$out/config" openbox --sm-disable >"$out/openbox.log" 2>&1 &
  openbox_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"
  runtime="$out/runtime"
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  unset QT_QPA_PLATFORM
}
