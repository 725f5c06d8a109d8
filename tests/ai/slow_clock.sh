#!/usr/bin/env bash
# The computer's turn does not depend on the time it takes: each position,
# level and seed gives the same turn whether the process's clocks run as
# they should or ten thousand times too fast (libfaketime), as they would
# seem to a search starved by a machine loaded far beyond its cores.
#   tests/ai/slow_clock.sh TORVANEL_AI
set -u
tool=$1
speed='+0 x10000'
fresh='tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/0000011100 b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-'
status=0
fail() { echo "FAIL: $*"; status=1; }

command -v faketime >/dev/null || { echo "FAIL: faketime is missing (scripts/setup.sh installs it)"; exit 1; }
# The preload does speed the clock up: a short loop lasts minutes.
elapsed=$(faketime -f "$speed" bash -c 'a=$(printf "%(%s)T" -1); for _ in {1..100000}; do :; done; echo $(( $(printf "%(%s)T" -1) - a ))')
[[ $elapsed -ge 60 ]] || { echo "FAIL: faketime did not speed the clock up ($elapsed s)"; exit 1; }

# Green to play after blue's first turn.
later=$("$tool" "$fresh" --level moyen --seed 5 | tail -n 1)

# name, position, level, seed
cases=(
    "fresh board, facile|$fresh|facile|3"
    "fresh board, moyen|$fresh|moyen|3"
    "fresh board, fort|$fresh|fort|3"
    "green after blue's turn, fort|$later|fort|8"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name position level seed <<<"$c"
    quick=$("$tool" "$position" --level "$level" --seed "$seed") || fail "$name: exit status $?"
    slow=$(faketime -f "$speed" "$tool" "$position" --level "$level" --seed "$seed") || fail "$name: exit status $? with the fast clock"
    [[ -n $quick ]] || fail "$name: no turn"
    if [[ $quick != "$slow" ]]; then
        fail "$name: another turn when the clock runs fast"
        diff <(printf '%s\n' "$quick") <(printf '%s\n' "$slow") | head -n 8
    fi
done
[[ $status -eq 0 ]] && echo "the same turns whatever the clock: ${#cases[@]} cases"
exit $status
