#!/usr/bin/env bash
# The game session is the only writer of the rules state outside rules/: the
# engine sees it through a const reference, nothing in the program takes a
# writable reference to a game state or casts the const away, and the
# set-up back door of tests and tools is used by neither the game nor its
# windows.
set -euo pipefail
cd "$1"
fail=0
say() {
    echo "$1"
    fail=1
}
grep -q '^    const TGameState& State;$' play/Engine.h || say "play/Engine.h: the engine's State is no longer a const reference"
rooms=(play view shell net)
if hits=$(grep -rnP '(?<!const )\bTGameState\s*[&*]' "${rooms[@]}" --include='*.cpp' --include='*.h' |
    grep -vE '^play/Session\.(h|cpp):'); then
    say "a writable game state outside the session:"$'\n'"$hits"
fi
if hits=$(grep -rn 'const_cast' "${rooms[@]}" --include='*.cpp' --include='*.h'); then
    say "a const cast in the program:"$'\n'"$hits"
fi
if hits=$(grep -rnE '\bSetUp\(\)' "${rooms[@]}" --include='*.cpp' --include='*.h' | grep -v '^play/Session\.h:'); then
    say "the set-up back door used by the game:"$'\n'"$hits"
fi
[ "$fail" = 0 ] && echo "the session alone writes the game state"
exit "$fail"
