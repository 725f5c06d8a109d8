#!/usr/bin/env bash
# Two copies of the real game under Xvfb, each with a home folder of its own,
# play through a Prosody started here on a free loopback port: each connects
# through "Adversaire" > "En ligne…" by the keyboard (the server's certificate
# trusted by its fingerprint), Alice invites Bob, Bob accepts; Alice moves a
# pawn with real clicks and Bob's screen shows the move, then her "Annuler"
# takes it back on both screens.
set -euo pipefail

game="$1"
server_script="$2"
out="${3:-$(mktemp -d)}"
rm -rf "$out"
mkdir -p "$out"

fail() { echo "FAIL: $*"; exit 1; }

pids=()
xvfb=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  bash "$server_script" stop "$out/server" >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# The server, on the first free port of a few drawn at random.
port=""
for p in $(shuf -i 20000-60000 -n 20); do
  if bash "$server_script" start "$out/server" "$p" >"$out/server.log" 2>&1; then port="$p"; break; fi
done
[ -n "$port" ] || fail "Prosody did not start: $(cat "$out/server.log")"
password() { head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n'; }
alice_pw=$(password)
bob_pw=$(password)
echo "$alice_pw" | bash "$server_script" add "$out/server" alice >/dev/null
echo "$bob_pw" | bash "$server_script" add "$out/server" bob >/dev/null

displayfile="$out/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$out/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$displayfile")"
unset QT_QPA_PLATFORM
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# Starts a copy of the game in a home of its own, its window kept last at
# $2,$3; sets $win.
start_game() {
  local home="$out/$1"
  mkdir -p "$home/config/Torvanel"
  printf '[window]\nbounds=@Rect(%s %s 960 672)\nmaximized=false\n' "$2" "$3" >"$home/config/Torvanel/Torvanel.conf"
  local before
  before=$(xdotool search --onlyvisible --name '^Torvanel$' 2>/dev/null || true)
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$game" >"$out/$1.log" 2>&1 &
  pids+=($!)
  # The new window: the one that was not there before.
  win=""
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --name '^Torvanel$' 2>/dev/null || true); do
      grep -qx "$w" <<<"$before" || win="$w"
    done
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window for $1"
}

start_game alice 0 0
alice=$win
start_game bob 960 400
bob=$win
sleep 1

# Opens "En ligne…" from the window's "Adversaire" menu.
open_dialog() {
  xdotool windowactivate --sync "$1"
  sleep 0.3
  xdotool key alt+d
  sleep 0.6
  xdotool key l
  sleep 1
}

# Connects the account in the window's dialog, then closes the dialog.
connect() {
  local w="$1" jid="$2" pw="$3"
  open_dialog "$w"
  xdotool key alt+a
  xdotool type --delay 10 "$jid"
  xdotool key alt+p
  xdotool type --delay 10 "$pw"
  xdotool key alt+s
  xdotool type --delay 10 "127.0.0.1:$port"
  xdotool key alt+c
  sleep 3
  # The throwaway authority is no one's: its certificate is trusted by its
  # fingerprint, as a player would after reading it.
  xdotool key alt+f
  sleep 3
  import -window root "$out/connected-${jid%@*}.png"
  local d
  for d in $(xdotool search --onlyvisible --name '^Jouer en ligne$'); do
    xdotool windowactivate --sync "$d"
    xdotool key Escape
  done
  sleep 0.5
}
connect "$alice" alice@localhost "$alice_pw"
connect "$bob" bob@localhost "$bob_pw"

# Alice invites Bob; she plays blue and begins (the dialog's defaults).
open_dialog "$alice"
xdotool key alt+m
xdotool type --delay 10 bob@localhost
xdotool key alt+i
box=""
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Invitation$' 2>/dev/null | head -n1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { import -window root "$out/no-invitation.png"; fail "Bob never saw the invitation"; }
xdotool windowactivate --sync "$box"
xdotool key alt+a
sleep 2
import -window root "$out/started.png"

shot() { xdotool mousemove 5 5; sleep 0.3; import -window root "$out/$1.png"; }
# pixel, is_beige, is_any_blue, cell.
. "$(dirname "$0")/board_pixels.sh"
eval "$(xdotool getwindowgeometry --shell "$alice")"
ax=$X ay=$Y
eval "$(xdotool getwindowgeometry --shell "$bob")"
bx=$X by=$Y

# Takes screenshot $1 and checks that Bob's screen shows a blue pawn on
# cell $2 and nothing on cell $3 ("x y" each); $4 says when.
bob_shows_pawn() {
  local x y p
  shot "$1"
  read -r x y <<<"$(cell ${2% *} ${2#* } "$bx" "$by")"
  p=$(pixel "$1" "$x" "$y")
  is_any_blue "$p" || fail "Bob's screen: no blue pawn at (${2/ /,}) $4: '$p'"
  read -r x y <<<"$(cell ${3% *} ${3#* } "$bx" "$by")"
  p=$(pixel "$1" "$x" "$y")
  is_beige "$p" || fail "Bob's screen: (${3/ /,}) is not empty $4: '$p'"
}

shot board
read -r x y <<<"$(cell 1 0 "$bx" "$by")"
is_any_blue "$(pixel board "$x" "$y")" || fail "Bob's screen shows no blue pawn at (1,0): the boards differ"

# Alice selects her pawn on (1,0) and moves it into (1,1): (1,0) always has
# a door there.
xdotool windowactivate --sync "$alice"
read -r x y <<<"$(cell 1 0 "$ax" "$ay")"
xdotool mousemove "$x" "$y"; sleep 0.3; xdotool click 1; sleep 0.3
read -r x y <<<"$(cell 1 1 "$ax" "$ay")"
xdotool mousemove "$x" $((y + 8)); sleep 0.3; xdotool click 1
sleep 3
bob_shows_pawn moved "1 1" "1 0" "after Alice's move"
echo "Bob's screen shows Alice's move"

# "Annuler" on Alice's screen: design position (104, 34) 72 x 26.
xdotool mousemove $((ax + 140 * 960 / 700)) $((ay + 47 * 672 / 480)) click 1
sleep 3
bob_shows_pawn undone "1 0" "1 1" "after Alice's Annuler"
echo "Alice's Annuler took the move back on Bob's screen"
echo "1 passed, 0 failed"
