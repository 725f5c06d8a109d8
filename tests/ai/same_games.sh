#!/usr/bin/env bash
# Do two builds of the computer player play the same games? Each arena plays
# the same seeded games, bounded by the levels' node budgets alone (the
# search reads no clock; --no-clock lifts the clock caps of older builds), so
# the load of the machine changes nothing, and every turn of every game is
# compared.
#   tests/ai/same_games.sh OLD_ARENA NEW_ARENA [GAMES] [FORT_GAMES]
# GAMES (default 200) of facile against random and of moyen against greedy,
# FORT_GAMES (default 16) of fort against moyen. The old arena must know
# --no-clock; before it did, its clock caps were the only difference.
set -euo pipefail
old=$1 new=$2 games=${3:-200} fortGames=${4:-16}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
threads=$(nproc)
play() {
    local arena=$1 name=$2
    for run in "facile:random $games" "moyen:greedy $games" "fort:moyen $fortGames"; do
        set -- $run
        "$arena" --games "$2" --threads "$threads" --seed 11 --max-turns 200 --pair "$1" --trace --no-clock |
            grep '^game ' | sed "s/^/$1 /"
    done | sort >"$out/$name"
}
play "$old" old
play "$new" new
turns=$(wc -l <"$out/new")
if ! diff -q "$out/old" "$out/new" >/dev/null; then
    echo "the games differ:"
    diff "$out/old" "$out/new" | head -n 20
    exit 1
fi
echo "the same games: $turns turns of $((2 * games + fortGames)) games"
