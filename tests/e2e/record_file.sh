#!/usr/bin/env bash
# A game record opened from the command line in the real window under
# openbox: "torvanel FILE" shows the review window; a later start with a
# file hands it to the running game, which opens a good one and refuses a
# bad one in a message, and the later start ends at once.
#
#   record_file.sh GAME RECORD [OUTDIR]
set -euo pipefail

game="$1"
record="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
out="${3:-$(mktemp -d)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
for tool in Xvfb openbox xdotool xprop import; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/desktop.sh"
start_desktop 1280x800
# The game's folders are the test's own, for every start.
start() {
  XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$out/game-config" XDG_DATA_HOME="$out/game-data" "$game" "$@"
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
wait_gone() {
  for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
    sleep 0.1
  done
  return 1
}

start "$record" >"$out/game.out" 2>"$out/game.err" </dev/null &
game_pid=$!
review=$(wait_window 'Revoir la partie$')
[ -n "$review" ] || fail "torvanel FILE shows no review window"
[ -n "$(wait_window '^Torvanel$')" ] || fail "no main window beside the review"
sleep 1
xdotool windowactivate --sync "$review"
xdotool key End
sleep 0.5
import -window root "$out/review-end.png"
echo "ok: torvanel FILE opens the review"

# Closed, then asked for again by a later start.
xdotool windowactivate --sync "$review"
xdotool key Escape
wait_gone 'Revoir la partie$' || fail "Escape does not close the review"
start "$record" >"$out/second.out" 2>"$out/second.err" </dev/null || fail "the later start failed"
grep -q "déjà ouvert" "$out/second.err" || fail "the later start did not hand over: $(cat "$out/second.err")"
[ -n "$(wait_window 'Revoir la partie$')" ] || fail "the running game did not open the file handed to it"
echo "ok: a later start hands its file to the running game"

# A file that is no record: one message, and the review stays as it was.
printf 'torvanel-record 1\nnot a position\n' >"$out/bad.torvanel"
start "$out/bad.torvanel" >"$out/third.out" 2>"$out/third.err" </dev/null || fail "the start with a bad file failed"
dlg=$(wait_window '^Torvanel - Message$')
[ -n "$dlg" ] || fail "a bad file is not refused in a message"
sleep 0.5
import -window root "$out/refused.png"
xdotool windowactivate --sync "$dlg"
xdotool key Return
wait_gone '^Torvanel - Message$' || fail "the message does not close"
[ -n "$(wait_window 'Revoir la partie$')" ] || fail "the review was closed by a bad file"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "ok: a bad file is refused in a message"
echo "PASS"
