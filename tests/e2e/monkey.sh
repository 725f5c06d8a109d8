#!/usr/bin/env bash
# Monkey test of the real window: the game under Xvfb and openbox takes a
# seeded stream of real pointer and key events from xdotool for a minute
# (board, buttons, pellets, yellow boxes, title strip, resizing, the game's
# keys, the about box and the message dialogs, answered), then its own
# close button. It passes when
# the game exits with 0, was never left without its window and wrote
# nothing on its stderr.
#
#   monkey.sh GAME [OUTDIR]
#   MONKEY_SEED     seed of the event stream (default 1); a failure prints
#                   it with the last events, to be replayed
#   MONKEY_SECONDS  length of the stream (default 60)
set -euo pipefail

game="$1"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
seed="${MONKEY_SEED:-1}"
seconds="${MONKEY_SECONDS:-60}"
[[ "$seed" =~ ^[0-9]+$ ]] || { echo "MONKEY_SEED must be a number"; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "MONKEY_SECONDS must be a number"; exit 2; }
echo "monkey: seed $seed, $seconds s (replay with MONKEY_SEED=$seed MONKEY_SECONDS=$seconds)"
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
rm -f "$out"/events.log "$out"/game.out "$out"/game.err "$out"/browser-opened "$out"/xdotool.log "$out"/*.png

# --- the seeded stream ------------------------------------------------------

# A 31-bit linear congruential generator: the same stream for a seed on
# every machine and every bash. rnd N leaves 0..N-1 in R.
rng=$(((seed * 2654435761 + 1013904223) & 2147483647))
R=0
rnd() {
  rng=$(((rng * 1103515245 + 12345) & 2147483647))
  R=$(((rng >> 8) % $1))
}
# R in LO..HI.
rnd_in() { rnd $(($2 - $1 + 1)); R=$((R + $1)); }

# --- the display, the window manager, the game -----------------------------

SCREEN_W=1920 SCREEN_H=1080
xvfb="" openbox_pid="" game_pid="" events=0
declare -a recent=()
# Every event goes to events.log; the last ones are kept for a failure.
log() {
  local line
  printf -v line '%4d %s' "$events" "$*"
  recent+=("$line")
  echo "$line" >>"$out/events.log"
  ((${#recent[@]} <= 40)) || recent=("${recent[@]:1}")
}

report() {
  echo "seed $seed (replay: MONKEY_SEED=$seed MONKEY_SECONDS=$seconds $0 $game)"
  echo "last events:"
  printf '  %s\n' "${recent[@]}"
  if [ -s "$out/game.err" ]; then echo "game stderr:"; head -n 40 "$out/game.err" | sed 's/^/  /'; fi
  echo "logs and screenshots in $out"
}

reported=0
fail() {
  reported=1
  echo "FAIL: $*"
  if [ -n "${DISPLAY:-}" ]; then import -window root "$out/failure.png" 2>/dev/null || true; fi
  report
  exit 1
}

cleanup() {
  local rc=$?
  if ((rc != 0 && reported == 0)); then
    echo "FAIL: the monkey itself stopped (exit code $rc)"
    report
  fi
  local pid
  for pid in "$game_pid" "$openbox_pid" "$xvfb"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
  return "$rc"
}
trap cleanup EXIT

displayfile="$out/display"
rm -f "$displayfile"
Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp 3>"$displayfile" 2>"$out/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$displayfile")"
export DISPLAY

# openbox keeps its cache and settings in the output directory.
XDG_CACHE_HOME="$out/cache" XDG_CONFIG_HOME="$out/config" openbox --sm-disable >"$out/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

# The game's own environment: a private runtime directory (as root, Qt
# warns without one), fresh settings and data folders (a game kept by an
# earlier run would change this one), its usual platform, and a stand-in
# for the browser: the about box's link must never be followed, and if it
# is, the monkey knows it.
runtime="$out/runtime"
rm -rf "$out/game-config" "$out/game-data"
mkdir -p "$runtime" "$out/bin" "$out/game-config" "$out/game-data"
chmod 700 "$runtime"
cat >"$out/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$*" >>"$out/browser-opened"
EOF
chmod +x "$out/bin/xdg-open"
unset QT_QPA_PLATFORM
XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$out/game-config" XDG_DATA_HOME="$out/game-data" \
  PATH="$out/bin:$PATH" BROWSER="$out/bin/xdg-open" "$game" >"$out/game.out" 2>"$out/game.err" </dev/null &
game_pid=$!

# Xdotool's own complaints (a window gone between two calls) go to a log.
xdo() { xdotool "$@" 2>>"$out/xdotool.log" || true; }

win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Torvanel$' 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$win" ] || fail "no window"
sleep 1

# --- where things are ------------------------------------------------------

# xdotool reports a decorated window's position shifted by its frame: the
# main window and the about box have none, the message dialog's position
# comes from xwininfo.
WX=0 WY=0 WW=0 WH=0 GX=0 GY=0 GW=0 GH=0
# Reads the output of getwindowgeometry --shell into GX GY GW GH.
read_geometry() {
  local key val
  while IFS='=' read -r key val; do
    case "$key" in
    X) GX=$val ;; Y) GY=$val ;; WIDTH) GW=$val ;; HEIGHT) GH=$val ;;
    esac
  done
}

# The controls are laid out in a 700 x 480 design, scaled to the window.
# A point of the design, or a random point of a design rectangle, on screen.
PX=0 PY=0
design_point() { PX=$((WX + $1 * WW / 700)); PY=$((WY + $2 * WH / 480)); }
design_rect() {
  local l=$(($1 * WW / 700)) t=$(($2 * WH / 480)) r=$((($1 + $3) * WW / 700 - 1)) b=$((($2 + $4) * WH / 480 - 1))
  rnd_in "$l" "$r"; PX=$((WX + R))
  rnd_in "$t" "$b"; PY=$((WY + R))
}
in_design_rect() {
  (($5 >= WX + $1 * WW / 700 - 2 && $5 <= WX + ($1 + $3) * WW / 700 + 2 &&
    $6 >= WY + $2 * WH / 480 - 2 && $6 <= WY + ($2 + $4) * WH / 480 + 2))
}

# The board fills the window below its title strip (STRIP pixels, 20 of the
# 480 design); a cell's side, in thousandths of a pixel, fits 27 x 18
# sides, and the cells' centres follow.
SIDE=0 STRIP=0
board() {
  STRIP=$(((20 * WH + 240) / 480))
  SIDE=$((WW * 1000 / 27))
  (((WH - STRIP) * 1000 / 18 >= SIDE)) || SIDE=$(((WH - STRIP) * 1000 / 18))
}
cell_point() {
  board
  PX=$((WX + (WW * 1000 - 26 * SIDE) / 2000 + (3 * ($1 + $2) - 1) * SIDE / 2000))
  PY=$((WY + STRIP + ((WH - STRIP) * 1000 - 17320 * SIDE / 1000) / 2000 + (10 - ($1 - $2)) * SIDE * 866 / 1000000))
}
# Orange and red pellet J (0..3) of a side; the pellets are 0.7 side wide,
# 1.2 pellets apart, from a strip at (24, 390) or (550, 390).
pellet_point() {
  board
  local ps=$((SIDE * 7 / 10)) left=24
  (($1 == 1)) || left=550
  PX=$((WX + left * WW / 700 + ($2 * ps * 12 / 10 + ps / 2) / 1000))
  PY=$((WY + 390 * WH / 480 + ps / 2000))
}
# The yellow box of a side, centred five pellets from its edge.
ybox_point() {
  board
  local c=$((5 * SIDE * 7 / 10 / 1000))
  if (($1 == 1)); then PX=$((WX + c)); else PX=$((WX + WW - c)); fi
  PY=$((WY + 438 * WH / 480))
}

# --- the window's state ----------------------------------------------------

# One look at the game's windows, with one xdotool: MAIN is 1 when the
# main window shows (its geometry in WX WY WW WH), MSG and ABOUT the
# dialogs open (the about box's geometry in AX AY AW AH).
MAIN=0 MSG="" ABOUT="" AX=0 AY=0 AW=0 AH=0
scan() {
  local lines=() names=() n=0 i k id
  MAIN=0 MSG="" ABOUT=""
  mapfile -t lines < <(xdotool search --onlyvisible --name Torvanel \
    getwindowname %@ getwindowgeometry --shell %@ 2>/dev/null || true)
  for k in "${lines[@]}"; do [[ "$k" != WINDOW=* ]] || n=$((n + 1)); done
  # The names come first, then six lines of geometry for each window.
  ((${#lines[@]} == 7 * n)) || return 0
  names=("${lines[@]:0:n}")
  for ((i = 0; i < n; i++)); do
    id=${lines[n + 6 * i]#WINDOW=}
    case "${names[i]}" in
    Torvanel)
      [ "$id" = "$win" ] || continue
      MAIN=1
      read_geometry < <(printf '%s\n' "${lines[@]:n + 6 * i:6}")
      WX=$GX WY=$GY WW=$GW WH=$GH
      ;;
    'Torvanel - Message') MSG=$id ;;
    *'propos de Torvanel')
      ABOUT=$id
      read_geometry < <(printf '%s\n' "${lines[@]:n + 6 * i:6}")
      AX=$GX AY=$GY AW=$GW AH=$GH
      ;;
    esac
  done
}

alive() {
  if ! kill -0 "$game_pid" 2>/dev/null; then
    game_status
    fail "the game ended during the stream ($STATUS)"
  fi
  xwininfo -id "$win" >/dev/null 2>&1 || fail "the window is gone"
  [ ! -e "$out/browser-opened" ] || fail "the about box's link was followed: $(cat "$out/browser-opened")"
}

STATUS=""
game_status() {
  local rc=0
  wait "$game_pid" || rc=$?
  game_pid=""
  if ((rc > 128)); then STATUS="killed by signal $((rc - 128))"; else STATUS="exit code $rc"; fi
}

# Restores a minimised window, the way a task bar would.
restore() {
  local tries
  for tries in 1 2 3 4 5 6 7 8; do
    scan
    ((MAIN == 0)) || return 0
    rnd 2
    if ((R == 0 || tries > 4)); then
      log "restore: windowactivate"
      xdo windowactivate "$win"
    else
      log "restore: windowmap"
      xdo windowmap "$win"
    fi
    sleep 0.3
  done
  scan
  ((MAIN == 1)) || fail "the window cannot be restored"
}

# Keeps the window whole on the screen, so that every click lands on it.
on_screen() {
  local w=$WW h=$WH x=$WX y=$WY
  ((w <= SCREEN_W)) || w=$SCREEN_W
  ((h <= SCREEN_H)) || h=$SCREEN_H
  ((x >= 0)) || x=0
  ((y >= 0)) || y=0
  ((x + w <= SCREEN_W)) || x=$((SCREEN_W - w))
  ((y + h <= SCREEN_H)) || y=$((SCREEN_H - h))
  ((w != WW || h != WH || x != WX || y != WY)) || return 0
  if ((w != WW || h != WH)); then
    log "back on screen: size ${w}x$h"
    xdo windowsize "$win" "$w" "$h"
  fi
  if ((x != WX || y != WY)); then
    log "back on screen: at $x,$y"
    xdo windowmove "$win" "$x" "$y"
  fi
  sleep 0.2
  scan
}

# Answers the dialog open, by a key or a click on a button, never on the
# about box's link.
answer_dialog() {
  if [ -n "$ABOUT" ]; then
    rnd 5
    if ((R < 2)); then
      # The link is the lowest tenth of the box: click well above it.
      local cx cy
      rnd_in 2 $((AW - 3))
      cx=$((AX + R))
      rnd_in 2 $((AH * 7 / 10))
      cy=$((AY + R))
      rnd 4
      if ((R == 0)); then
        log "about box: right click at $cx,$cy"
        xdo mousemove "$cx" "$cy" click 3
      else
        log "about box: click at $cx,$cy"
        xdo mousemove "$cx" "$cy" click 1
      fi
    else
      local keys=(Escape Return space a F1 Shift_L Control_L)
      rnd ${#keys[@]}
      log "about box: key ${keys[R]}"
      xdo key "${keys[R]}"
    fi
    return 0
  fi
  rnd 8
  case $R in
  0 | 1) log "message: Return"; xdo key Return ;;
  2 | 3) log "message: Escape"; xdo key Escape ;;
  4) log "message: BackSpace"; xdo key BackSpace ;;
  *)
    local info mx my mw mh bx by
    info=$(xwininfo -id "$MSG" 2>/dev/null) || return 0
    mx=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    my=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    mw=$(awk '/Width:/ { print $NF }' <<<"$info")
    mh=$(awk '/Height:/ { print $NF }' <<<"$info")
    # Of the 316 x 136 design, "Oui" or "OK" lie at 140..160 and "Non" or
    # "OK" at 190..205, in the buttons' row at 103..128.
    rnd 2
    if ((R == 0)); then rnd_in 140 160; else rnd_in 190 205; fi
    bx=$((mx + R * mw / 316))
    rnd_in 106 124
    by=$((my + R * mh / 136))
    log "message: click at $bx,$by"
    xdo mousemove "$bx" "$by" click 1
    ;;
  esac
}

# Everything back in order before the next event: the game alive, no
# dialog open, the window shown and whole on the screen.
settle() {
  local _
  for _ in $(seq 40); do
    alive
    scan
    if [ -n "$MSG$ABOUT" ]; then
      answer_dialog
      sleep 0.3
    elif ((MAIN == 0)); then
      restore
    else
      on_screen
      [ -n "$MSG$ABOUT" ] || ((MAIN == 0)) || return 0
    fi
  done
  fail "the window does not settle (message '$MSG', about '$ABOUT', shown $MAIN)"
}

# After a release at a point: if that was the "?" button, the about box is
# on its way; wait for it, so that no click meant for the window lands on it.
after_release() {
  in_design_rect 598 1 20 18 "$1" "$2" || return 0
  local _
  for _ in $(seq 20); do
    scan
    [ -z "$ABOUT" ] || break
    sleep 0.1
  done
  settle
}

# --- the events --------------------------------------------------------------

MODS=()
modifiers() {
  MODS=()
  rnd 10
  case $R in
  0) MODS=(shift) ;;
  1) MODS=(ctrl) ;;
  2) MODS=(shift ctrl) ;;
  esac
}

# click X Y: a button (left mostly) with modifiers sometimes.
click() {
  local button=1 cmd=()
  rnd 10
  ((R < 8)) || { rnd 2; button=$((2 + R)); }
  modifiers
  ((${#MODS[@]} == 0)) || cmd+=(keydown "${MODS[@]}")
  cmd+=(mousemove "$1" "$2")
  rnd 3
  if ((R == 0)); then cmd+=(click --repeat 2 --delay 80 "$button"); else cmd+=(click "$button"); fi
  ((${#MODS[@]} == 0)) || cmd+=(keyup "${MODS[@]}")
  log "click $button${MODS[*]:+ with ${MODS[*]}}$( ((R > 0)) || echo ' twice') at $1,$2"
  xdo "${cmd[@]}"
  after_release "$1" "$2"
}

left_click() {
  # Sometimes the pointer rests there first, as a hand would.
  local rest=${4:-0}
  rnd 4
  ((R > 0)) || rest=0.2
  log "click at $1,$2 ($3)"
  xdo mousemove "$1" "$2" sleep "$rest" click 1
  after_release "$1" "$2"
}

# A press held for a while: turns repeat.
hold() {
  rnd_in 150 1500
  local ms=$R
  log "hold ${ms} ms at $1,$2 ($3)"
  xdo mousemove "$1" "$2" mousedown 1 sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))" mouseup 1
  after_release "$1" "$2"
}

# A press, a few moves, a release.
drag() {
  local x=$1 y=$2 tx=$3 ty=$4 steps
  rnd_in 2 8
  steps=$R
  log "drag $x,$y -> $tx,$ty ($5)"
  local i cmd=(mousemove "$x" "$y" mousedown 1)
  for i in $(seq "$steps"); do
    cmd+=(sleep 0.03 mousemove $((x + (tx - x) * i / steps)) $((y + (ty - y) * i / steps)))
  done
  xdo "${cmd[@]}" sleep 0.05 mouseup 1 sleep 0.15
  after_release "$tx" "$ty"
}

last_cx=1 last_cy=0
# A cell: the pawns' start cells, a neighbour of the last one, or any.
pick_cell() {
  local starts=("1 0" "0 1" "9 8" "8 9") cx cy
  rnd 10
  if ((R < 3)); then
    rnd 4; read -r cx cy <<<"${starts[$R]}"
  elif ((R < 8)); then
    local nb=("1 0" "-1 0" "0 1" "0 -1" "1 1" "-1 -1")
    rnd 6; read -r cx cy <<<"${nb[$R]}"
    cx=$((last_cx + cx)) cy=$((last_cy + cy))
  else
    rnd 10; cx=$R; rnd 10; cy=$R
  fi
  if ((cx < 0 || cx > 9 || cy < 0 || cy > 9)) || [ "$cx$cy" = 00 ] || [ "$cx$cy" = 99 ]; then
    rnd 4; read -r cx cy <<<"${starts[$R]}"
  fi
  last_cx=$cx last_cy=$cy
  cell_point "$cx" "$cy"
  # The lower part moves there, the upper corners turn it.
  local part
  rnd 4; part=$R
  case $part in
  1) PY=$((PY + SIDE * 45 / 100000)) ;;
  2) PX=$((PX - SIDE * 45 / 100000)); PY=$((PY - SIDE * 45 / 100000)) ;;
  3) PX=$((PX + SIDE * 45 / 100000)); PY=$((PY - SIDE * 45 / 100000)) ;;
  esac
  rnd 7; PX=$((PX + R - 3))
  rnd 7; PY=$((PY + R - 3))
  CELL="cell $cx,$cy part $part"
}

window_point() { rnd "$WW"; PX=$((WX + R)); rnd "$WH"; PY=$((WY + R)); }

ev_move() {
  local n i cmd=()
  rnd_in 1 4; n=$R
  for i in $(seq "$n"); do
    rnd 20
    if ((R == 0)); then
      # Now and then off the window, over the empty screen.
      rnd "$SCREEN_W"; PX=$R; rnd "$SCREEN_H"; PY=$R
    else
      window_point
    fi
    log "move to $PX,$PY"
    cmd+=(mousemove "$PX" "$PY" sleep 0.05)
  done
  xdo "${cmd[@]}"
}

ev_click_anywhere() { window_point; click "$PX" "$PY"; }

ev_board() {
  pick_cell
  rnd 10
  if ((R < 8)); then
    left_click "$PX" "$PY" "$CELL" 0.1
  else
    log "hover $CELL"
    xdo mousemove "$PX" "$PY" sleep 0.1
    click "$PX" "$PY"
  fi
}

ev_hold() {
  rnd 3
  case $R in
  0) pick_cell; hold "$PX" "$PY" "$CELL" ;;
  1) rnd 2; local s=$((R + 1)); rnd 4; pellet_point "$s" "$R"; hold "$PX" "$PY" "pellet" ;;
  2) window_point; hold "$PX" "$PY" "anywhere" ;;
  esac
}

ev_drag() {
  local x y what
  rnd 3
  case $R in
  0) pick_cell; x=$PX y=$PY what="from $CELL" ;;
  1) rnd 2; local s=$((R + 1)); rnd 4; pellet_point "$s" "$R"; x=$PX y=$PY what="from a pellet" ;;
  2) window_point; x=$PX y=$PY what="anywhere" ;;
  esac
  window_point
  drag "$x" "$y" "$PX" "$PY" "$what"
}

ev_play() { design_rect 22 36 68 22; left_click "$PX" "$PY" "Jouer"; sleep 0.2; }
ev_undo() {
  design_rect 106 36 68 22
  rnd 4
  if ((R == 0)); then hold "$PX" "$PY" "Annuler"; else left_click "$PX" "$PY" "Annuler"; fi
}
ev_animation() { design_rect 560 68 80 19; left_click "$PX" "$PY" "Avec animations"; }

ev_pellet() {
  rnd 2; local s=$((R + 1))
  rnd 4; local j=$R
  pellet_point "$s" "$j"
  rnd 5; PX=$((PX + R - 2))
  rnd 5; PY=$((PY + R - 2))
  left_click "$PX" "$PY" "pellet $j of side $s"
}

ev_ybox() {
  rnd 2; local s=$((R + 1))
  ybox_point "$s"
  rnd 9; PX=$((PX + R - 4))
  rnd 9; PY=$((PY + R - 4))
  left_click "$PX" "$PY" "yellow box of side $s"
}

ev_title() {
  rnd 10
  if ((R < 4)); then
    design_rect 170 2 420 16
    click "$PX" "$PY"
  elif ((R < 8)); then
    design_rect 170 2 420 16
    local x=$PX y=$PY dx dy
    rnd_in -300 300; dx=$R
    rnd_in -200 200; dy=$R
    drag "$x" "$y" $((x + dx)) $((y + dy)) "title strip"
  else
    # The window's edges resize it.
    rnd 4
    case $R in
    0) PX=$((WX + 1)); rnd "$WH"; PY=$((WY + R)) ;;
    1) PX=$((WX + WW - 2)); rnd "$WH"; PY=$((WY + R)) ;;
    2) rnd "$WW"; PX=$((WX + R)); PY=$((WY + 1)) ;;
    3) rnd "$WW"; PX=$((WX + R)); PY=$((WY + WH - 2)) ;;
    esac
    local x=$PX y=$PY dx dy
    rnd_in -200 200; dx=$R
    rnd_in -150 150; dy=$R
    drag "$x" "$y" $((x + dx)) $((y + dy)) "edge"
  fi
}

ev_minimise() {
  design_rect 628 3 16 14
  left_click "$PX" "$PY" "minimise"
  sleep 0.3
  ev_move
  restore
}

ev_maximise() { design_rect 650 3 16 14; left_click "$PX" "$PY" "maximise or restore"; sleep 0.3; }

ev_about() {
  design_rect 600 3 16 14
  left_click "$PX" "$PY" "?"
}

# The game's keys: the focus moved, played or held, the pellet keys,
# Escape, Ctrl+Z and Ctrl+N; or Enter held while turns repeat.
ev_keys() {
  local keys=(Tab shift+Tab Right Left Up Down Return space o r j Escape ctrl+z ctrl+n) n i cmd=() names=()
  rnd 5
  if ((R == 0)); then
    rnd_in 150 1500
    local ms=$R
    log "Return held ${ms} ms"
    xdo keydown Return sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))" keyup Return
    return
  fi
  rnd_in 1 6; n=$R
  for i in $(seq "$n"); do
    rnd ${#keys[@]}
    cmd+=(key "${keys[R]}" sleep 0.05)
    names+=("${keys[R]}")
  done
  log "keys ${names[*]}"
  xdo "${cmd[@]}"
}

ev_resize() {
  local w h
  rnd_in 300 1900; w=$R
  rnd_in 200 1060; h=$R
  log "windowsize ${w}x$h"
  xdo windowsize "$win" "$w" "$h"
  sleep 0.3
}

# The weights of the events.
declare -a table=()
weigh() { local i; for i in $(seq "$2"); do table+=("$1"); done; }
weigh ev_move 12
weigh ev_click_anywhere 10
weigh ev_board 24
weigh ev_hold 6
weigh ev_drag 5
weigh ev_play 4
weigh ev_undo 6
weigh ev_animation 2
weigh ev_pellet 9
weigh ev_ybox 4
weigh ev_title 5
weigh ev_minimise 2
weigh ev_maximise 2
weigh ev_about 2
weigh ev_resize 2
weigh ev_keys 8

shot_at=$((seconds / 2))
shot_taken=0
start=$SECONDS
while ((SECONDS - start < seconds)); do
  settle
  events=$((events + 1))
  rnd ${#table[@]}
  # The stream opens with a new board: there is nothing to play before.
  if ((events == 1)); then ev_play; else "${table[R]}"; fi
  rnd 4
  sleep "0.0$((R * 3))"
  if ((events % 25 == 0)); then
    echo "$events events, $((SECONDS - start)) s: ${recent[-1]# *}"
  fi
  if ((shot_taken == 0 && SECONDS - start >= shot_at)); then
    import -window root "$out/midway.png" 2>/dev/null || true
    shot_taken=1
  fi
done

# --- the end: the close button, with no dialog open --------------------------

events=$((events + 1))
settle
# F1 in the about box opens the rules, which may lie over the close button.
rules=$(xdotool search --onlyvisible --name '^Règles du jeu$' 2>/dev/null | head -n1 || true)
if [ -n "$rules" ]; then
  log "rules window: Escape"
  xdo windowactivate --sync "$rules"
  xdo key Escape
  settle
fi
sleep 0.5
settle
import -window root "$out/before-close.png" 2>/dev/null || true
design_point 682 10
log "close button at $PX,$PY"
xdo mousemove "$PX" "$PY"
sleep 0.3
scan
[ -z "$MSG$ABOUT" ] || fail "a dialog opened before the close button"
xdo click 1
for _ in $(seq 200); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  scan
  echo "the game is still running 20 s after its close button; its threads:"
  gdb -p "$game_pid" -batch -ex 'thread apply all bt' 2>&1 | grep -E '^(#|Thread)' | head -n 60 || true
  fail "the game did not exit after its close button (message '$MSG', about '$ABOUT')"
fi
game_status
[ "$STATUS" = "exit code 0" ] || fail "the game ended with $STATUS"
# Anything the game wrote on stderr counts: Xvfb and openbox write to their
# own logs, and with its runtime directory set the game has nothing to say.
[ ! -s "$out/game.err" ] || fail "the game wrote on its stderr"
[ ! -e "$out/browser-opened" ] || fail "the about box's link was followed: $(cat "$out/browser-opened")"
echo "$events events in $((SECONDS - start)) s, seed $seed"
echo "1 passed, 0 failed"
