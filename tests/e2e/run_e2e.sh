#!/usr/bin/env bash
# Starts the real game under Xvfb on a 1920 x 1080 screen, checks the
# window's bounds and the board on screen, then plays: a new board, a pawn
# selected and moved with real clicks. Then closes the game with its close
# button, starts it again on the kept game and takes the move back.
set -euo pipefail

game="$1"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"

fail() { echo "FAIL: $*"; exit 1; }

displayfile="$out/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$out/xvfb.log" &
xvfb=$!
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$displayfile")"
unset QT_QPA_PLATFORM
# Fresh settings and data folders: nothing kept by another run.
rm -rf "$out/config" "$out/data"
export XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"

start_game() {
  "$game" >>"$out/game.log" 2>&1 &
  game_pid=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Torvanel$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
}

rm -f "$out/game.log"
start_game
echo "window: ${WIDTH}x${HEIGHT} at ${X},${Y}"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 672 ] || fail "size ${WIDTH}x${HEIGHT}, expected 960x672"
[ "$X" = 480 ] && [ "$Y" = 168 ] || fail "position ${X},${Y}, expected 480,168"

shot() { import -window root "$out/$1.png"; }
# pixel, is_beige, is_blue, is_faded_blue, cell.
. "$(dirname "$0")/board_pixels.sh"

shot empty
read -r cx cy <<<"$(cell 4 4)"
p=$(pixel empty "$cx" "$cy")
is_beige "$p" || fail "empty board: centre of (4,4) is '$p', expected the cells' beige"
read -r px py <<<"$(cell 1 0)"
p=$(pixel empty "$px" "$py")
is_beige "$p" || fail "empty board: a pawn is drawn at (1,0): '$p'"
echo "empty board on screen"

# "Jouer": design position (20, 34) 72 x 26, scaled to the window.
xdotool mousemove $((X + 56 * 960 / 700)) $((Y + 47 * 672 / 480)) click 1
sleep 0.5
xdotool mousemove 10 10
sleep 0.3
shot newgame
p=$(pixel newgame "$px" "$py")
is_faded_blue "$p" || fail "new board: no faded blue pawn at (1,0): '$p'"
echo "new board drawn"

# Select pawn 1 and move it into (1,1): (1,0) always has a door there.
xdotool mousemove "$px" "$py"; sleep 0.3; xdotool click 1; sleep 0.3
read -r tx ty <<<"$(cell 1 1)"
xdotool mousemove "$tx" $((ty + 8)); sleep 0.3
xdotool click 1
sleep 1.2
xdotool mousemove 10 10
sleep 0.3
shot moved
p=$(pixel moved "$tx" "$ty")
is_blue "$p" || fail "after the move: no selected pawn at (1,1): '$p'"
p=$(pixel moved "$px" "$py")
is_beige "$p" || fail "after the move: (1,0) is not empty: '$p'"
echo "pawn selected and moved"

# The close button: design position (672, 1) 20 x 18.
xdotool mousemove $((X + 682 * 960 / 700)) $((Y + 10 * 672 / 480)) click 1
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not exit after its close button"
wait "$game_pid" || fail "the game exited with $?"
game_pid=""
ls "$out/data/Torvanel/Torvanel/game.sav" >/dev/null || fail "no game kept in $out/data"

start_game
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 672 ] && [ "$X" = 480 ] && [ "$Y" = 168 ] ||
  fail "second run: bounds ${WIDTH}x${HEIGHT} at ${X},${Y}, expected 960x672 at 480,168"
xdotool mousemove 10 10
sleep 0.3
shot resumed
p=$(pixel resumed "$tx" "$ty")
is_blue "$p" || fail "second run: no selected pawn at (1,1): '$p'"
p=$(pixel resumed "$px" "$py")
is_beige "$p" || fail "second run: (1,0) is not empty: '$p'"
echo "the game came back"

# "Annuler": design position (104, 34) 72 x 26.
xdotool mousemove $((X + 140 * 960 / 700)) $((Y + 47 * 672 / 480)) click 1
sleep 1.2
xdotool mousemove 10 10
sleep 0.3
shot undone
p=$(pixel undone "$px" "$py")
is_blue "$p" || fail "after Annuler: no selected pawn back at (1,0): '$p'"
p=$(pixel undone "$tx" "$ty")
is_beige "$p" || fail "after Annuler: (1,1) is not empty: '$p'"
echo "Annuler took the move back"
echo "1 passed, 0 failed"
