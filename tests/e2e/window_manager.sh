#!/usr/bin/env bash
# The windows under a real window manager (openbox) on a small screen
# (640 x 480): the game starts, several times, as large as the screen holds
# in its proportions (half the screen's width would make its text 6 pixels
# high), in its place; the first message dialog of a run has its frame
# centred on the main window, and it cannot be resized or maximised
# (openbox minimises it with the main window).
#
#   window_manager.sh GAME [OUTDIR]
#   WM_RUNS  number of start-ups (default 3)
set -euo pipefail

game="$1"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
runs="${WM_RUNS:-3}"
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/desktop.sh"
start_desktop 640x480

# Client area of a window on the screen: "x y w h".
client() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
# The frame the window manager adds: "left right top bottom".
extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}
wait_window() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

for run in $(seq "$runs"); do
  # No settings and no game kept: the start-up place, every run.
  XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$out/game-config" XDG_DATA_HOME="$out/game-data" \
    "$game" >"$out/game$run.out" 2>"$out/game$run.err" </dev/null &
  game_pid=$!
  win=$(wait_window '^Torvanel$')
  [ -n "$win" ] || fail "run $run: no window"
  sleep 1.5
  read -r x y w h <<<"$(client "$win")"
  echo "run $run: window ${w}x${h} at ${x},${y}"
  [ "$w" = 640 ] && [ "$h" = 448 ] || fail "run $run: size ${w}x${h}, expected 640x448"
  [ "$x" = 0 ] && [ "$y" = 16 ] || fail "run $run: position ${x},${y}, expected 0,16"

  if [ "$run" = 1 ]; then
    # "Jouer", a blue pawn selected, "Jouer" again: it asks before
    # abandoning the game.
    bx=$((x + 56 * w / 700)) by=$((y + 47 * h / 480))
    xdotool mousemove "$bx" "$by" click 1
    sleep 0.6
    read -r px py <<<"$(awk -v w="$w" -v h="$h" -v wx="$x" -v wy="$y" 'BEGIN {
      t = int(20 * h / 480 + 0.5); s = w / 27; if ((h - t) / 18 < s) s = (h - t) / 18
      d = s / 52 * 20; bx = (w - s * 26) / 2; by = t + (h - t - s * 17.32) / 2
      printf "%d %d", wx + bx + 2 * s / 2 + 0.5, wy + by + 9 * s * 0.866 + 0.5 }')"
    xdotool mousemove "$px" "$py" click 1
    sleep 0.6
    xdotool mousemove "$bx" "$by" click 1
    dlg=$(wait_window '^Torvanel - Message$')
    [ -n "$dlg" ] || fail "no message dialog"
    sleep 1
    import -window root "$out/message.png"
    read -r dx dy dw dh <<<"$(client "$dlg")"
    read -r el er et eb <<<"$(extents "$dlg")"
    # Centres doubled, to stay in integers.
    fx=$((2 * (dx - el) + dw + el + er)) fy=$((2 * (dy - et) + dh + et + eb))
    mx=$((2 * x + w)) my=$((2 * y + h))
    echo "message: client ${dw}x${dh} at ${dx},${dy}, frame $el $er $et $eb; frame centre ($fx, $fy)/2, window centre ($mx, $my)/2"
    ((fx - mx <= 2 && mx - fx <= 2 && fy - my <= 2 && my - fy <= 2)) || fail "the first message is not centred"
    actions=$(xprop -id "$dlg" _NET_WM_ALLOWED_ACTIONS)
    echo "message: $actions"
    for a in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT FULLSCREEN; do
      if grep -q "_NET_WM_ACTION_$a\b" <<<"$actions"; then fail "the message dialog allows $a"; fi
    done
    grep -q "_NET_WM_ACTION_CLOSE" <<<"$actions" || fail "the message dialog cannot be closed"
    hints=$(xprop -id "$dlg" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*minimum size: //p' <<<"$hints") max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "the message dialog's size is not fixed: min '$min', max '$max'"
    # openbox offers to minimise any window; a dialog goes with the window
    # it belongs to, so the game is never left blocked without it.
    xdotool windowminimize "$dlg"
    sleep 0.5
    xprop -id "$win" WM_STATE | grep -q Iconic || fail "the dialog was minimised without the game"
    xdotool windowactivate "$win" 2>/dev/null || true
    sleep 0.5
    xprop -id "$dlg" WM_STATE | grep -q Normal || fail "the dialog did not come back with the game"
    xdotool windowactivate "$dlg" 2>/dev/null || true
    sleep 0.3
    xdotool key Escape
    sleep 0.3
  fi
  [ -s "$out/game$run.err" ] && { cat "$out/game$run.err"; fail "run $run: the game wrote on its stderr"; }
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
done
echo "PASS"
