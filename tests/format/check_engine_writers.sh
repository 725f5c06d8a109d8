#!/usr/bin/env bash
# The window changes the engine through its methods only: nothing in shell/
# assigns to an engine field (Eng.X = ..., e.Controls.Y = ..., ++Eng.Z), on
# the window's own engine or on any other engine reference it holds.
set -euo pipefail
shopt -s nullglob
cd "$1"
fail=0
for f in shell/*.cpp shell/*.h; do
    # The names the file reaches an engine by: the window's Eng and
    # Engine(), and every reference or pointer to a TTorvanelEngine it binds.
    names=$(grep -oP 'TTorvanelEngine\s*[&*]\s*\K\w+' "$f" | sort -u | tr '\n' '|' || true)
    handle="(\b(${names}Eng)|\bEngine\(\))(\.|->)"
    path='[A-Za-z_](?:[\w.]|->|\[[^]]*\])*'
    if hits=$(grep -nP "${handle}${path}\s*([-+*/|&%^]|<<|>>)?=(?!=)|(\+\+|--)\s*${handle}\w|${handle}${path}\s*(\+\+|--)" "$f"); then
        echo "$f: the window writes an engine field:"
        echo "$hits"
        fail=1
    fi
done
[ "$fail" = 0 ] && echo "the window writes no engine field"
exit "$fail"
