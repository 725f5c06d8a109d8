#!/usr/bin/env bash
# Start-up, memory and idle figures of the real window under Xvfb:
#  - from exec to the first painted frame, and the resident memory after
#    start-up, of the game and of an empty 960 x 672 Qt Widgets window, taking
#    turns over several runs (medians);
#  - the CPU the game uses over ten idle seconds with a game on the board.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail

build="$1"
runs="${2:-9}"
game="$build/torvanel"
minimal="$build/bench/torvanel_minimal_window"
runner="$build/bench/torvanel_startup_runner"
out="$(mktemp -d)"

displayfile="$out/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$out/xvfb.log" &
xvfb=$!
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"
unset QT_QPA_PLATFORM
# Fresh settings and data folders: no kept game or window place of the
# user's changes the figures.
export XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"

echo "== Start-up to the first painted frame, and resident memory ($runs runs each, Xvfb 1920 x 1080)"
"$runner" "$runs" "torvanel=$game" "minimal=$minimal"

echo
echo "== CPU over ten idle seconds"
hz=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }

"$game" >"$out/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
"$minimal" >"$out/minimal.log" 2>&1 &
minimal_pid=$!
pids+=("$minimal_pid")
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Torvanel$' 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no game window"; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
# "Jouer", then a blue pawn selected: a game on the board.
xdotool mousemove $((X + 56 * WIDTH / 700)) $((Y + 47 * HEIGHT / 480)) click 1
sleep 0.5
side=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 27; if (h / 18 < s) s = h / 18; printf "%.6f", s }')
# Screen pixel of the centre of cell (x, y).
cell() {
  awk -v s="$side" -v W="$WIDTH" -v H="$HEIGHT" -v wx="$X" -v wy="$Y" -v cx="$1" -v cy="$2" 'BEGIN {
    d = s / 52 * 20; bw = s * 26 + d; bh = s * 17.32 + d
    bx = (W - bw + d) / 2; by = (H - bh + d) / 2
    x = bx + (3 * (cx + cy) - 1) * s / 2; y = by + (10 - (cx - cy)) * s * 0.866
    printf "%d %d", wx + x + 0.5, wy + y + 0.5 }'
}
read -r px py <<<"$(cell 1 0)"
xdotool mousemove "$px" "$py"
sleep 0.3
xdotool click 1
sleep 0.3
# Then an animated move into (1,1), through the door (1,0) always has: the
# timers of the animation must stop once it is over.
read -r tx ty <<<"$(cell 1 1)"
xdotool mousemove "$tx" $((ty + 8))
sleep 0.3
xdotool click 1
sleep 1.2
# The pointer rests on the desktop, away from both windows.
xdotool mousemove 1915 1075
sleep 1
import -window root "$out/moved.png"
rgb=$(convert "$out/moved.png" -format "%[fx:int(255*p{$tx,$ty}.r)] %[fx:int(255*p{$tx,$ty}.b)]" info:)
read -r red blue <<<"$rgb"
if [ "$blue" -gt $((red + 60)) ]; then
  echo "a blue pawn moved into (1,1), animated; the game now rests"
else
  echo "warning: the move into (1,1) did not show ($rgb); the game rests anyway"
fi
g0=$(cpu_ticks "$game_pid"); m0=$(cpu_ticks "$minimal_pid")
gw0=$(wakeups "$game_pid"); mw0=$(wakeups "$minimal_pid")
sleep 10
g1=$(cpu_ticks "$game_pid"); m1=$(cpu_ticks "$minimal_pid")
gw1=$(wakeups "$game_pid"); mw1=$(wakeups "$minimal_pid")
awk -v g=$((g1 - g0)) -v m=$((m1 - m0)) -v hz="$hz" -v gw=$((gw1 - gw0)) -v mw=$((mw1 - mw0)) 'BEGIN {
  printf "torvanel   %6.0f ms CPU in 10 s, %d wake-ups (target 0 ms: no timer runs at rest)\n", g * 1000 / hz, gw
  printf "minimal    %6.0f ms CPU in 10 s, %d wake-ups\n", m * 1000 / hz, mw }'
