#!/usr/bin/env bash
# torvanel-ai on a good position prints a turn and the position after it;
# every bad input gives exit status 2 and exactly one line on stderr.
set -u
tool=$1
fresh='tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/0000011100 b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-'
won='tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/0000011100 b m2 c0 p98,89,55,44 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-'
status=0
fail() { echo "FAIL: $*"; status=1; }

for level in facile moyen fort; do
    out=$("$tool" "$fresh" --level "$level" --seed 3) || fail "$level: exit status $?"
    actions=$(printf '%s\n' "$out" | head -n -1)
    last=$(printf '%s\n' "$out" | tail -n 1)
    [[ $last == "tv1 "* ]] || fail "$level: the last line is not a position: $last"
    [[ $(printf '%s\n' "$actions" | wc -l) -ge 3 ]] || fail "$level: fewer than three actions"
    if printf '%s\n' "$actions" | grep -Evq '^(pawn [12] (move|turn left|turn right) \([0-9],[0-9]\)|pawn [12] (orange|red) \([0-9],[0-9]\) [+-][1-5]|yellow)$'; then
        fail "$level: an action outside the notation: $actions"
    fi
    # The same seed gives the same turn; the quick level carries the check
    # here, slow_clock.sh checks every level against a clock running fast.
    if [[ $level == facile ]]; then
        again=$("$tool" "$fresh" --level "$level" --seed 3)
        [[ $again == "$out" ]] || fail "$level: the same seed gave another turn"
    fi
done

bad() {
    local what=$1
    shift
    local err out code
    err=$(mktemp)
    out=$("$tool" "$@" 2>"$err")
    code=$?
    [[ $code -eq 2 ]] || fail "$what: exit status $code, not 2"
    [[ -z $out ]] || fail "$what: printed on stdout: $out"
    [[ $(wc -l <"$err") -eq 1 ]] || fail "$what: stderr is not one line: $(cat "$err")"
    rm -f "$err"
}
bad "no position"
bad "a malformed position" "tv1 nonsense"
bad "trailing text" "$fresh x"
bad "a finished game" "$won"
bad "an unknown level" "$fresh" --level expert
bad "a level without value" "$fresh" --level
bad "a bad seed" "$fresh" --seed -4
bad "an unknown option" "$fresh" --depth 3
bad "two positions" "$fresh" "$fresh"
[[ $status -eq 0 ]] && echo "torvanel-ai: all cases pass"
exit $status
