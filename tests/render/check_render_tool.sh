#!/usr/bin/env bash
# torvanel-render writes a PNG of the asked size for a position given as an
# argument or on the standard input; every bad input gives exit status 2,
# exactly one line on stderr and no file.
set -u
tool=$1
fresh='tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/0000011100 b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-'
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# The PNG's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

good() {
    local what=$1 expected=$2 file=$3
    shift 3
    "$@" || { fail "$what: exit status $?"; return; }
    [[ -f $file ]] || { fail "$what: no file written"; return; }
    [[ $(head -c 8 "$file" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$what: not a PNG"
    [[ $(png_size "$file") == "$expected" ]] || fail "$what: size $(png_size "$file"), not $expected"
}
good "a position as argument" "1050 720" "$dir/a.png" "$tool" "$fresh" "$dir/a.png"
good "a given size" "700 480" "$dir/b.png" "$tool" "$fresh" "$dir/b.png" --size 700 480
good "the size first" "640 400" "$dir/c.png" "$tool" --size 640 400 "$fresh" "$dir/c.png"
good "a background" "700 480" "$dir/w.png" "$tool" "$fresh" "$dir/w.png" --size 700 480 --background white
good "the line on stdin" "1050 720" "$dir/d.png" bash -c '"$1" "$2" <<<"$3"' _ "$tool" "$dir/d.png" "$fresh"
good "'-' for stdin" "1050 720" "$dir/e.png" bash -c '"$1" - "$2" <<<"$3"' _ "$tool" "$dir/e.png" "$fresh"
cmp -s "$dir/a.png" "$dir/d.png" || fail "the same position from stdin gave another picture"

"$tool" --help | grep -q '^usage: torvanel-render' || fail "--help prints no usage"

bad() {
    local what=$1 code=$2
    shift 2
    local err out got
    err=$(mktemp)
    out=$("$@" 2>"$err" </dev/null)
    got=$?
    [[ $got -eq $code ]] || fail "$what: exit status $got, not $code"
    [[ -z $out ]] || fail "$what: printed on stdout: $out"
    [[ $(wc -l <"$err") -eq 1 ]] || fail "$what: stderr is not one line: $(cat "$err")"
    [[ $(cat "$err") == torvanel-render:* ]] || fail "$what: stderr: $(cat "$err")"
    rm -f "$err"
}
bad "no output file" 2 "$tool"
bad "a malformed position" 2 "$tool" "tv1 nonsense" "$dir/x.png"
bad "trailing text" 2 "$tool" "$fresh x" "$dir/x.png"
bad "nothing on stdin" 2 "$tool" "$dir/x.png"
bad "a size without height" 2 "$tool" "$fresh" "$dir/x.png" --size 700
bad "a zero size" 2 "$tool" "$fresh" "$dir/x.png" --size 0 480
bad "a huge size" 2 "$tool" "$fresh" "$dir/x.png" --size 100000 480
bad "a size that is no number" 2 "$tool" "$fresh" "$dir/x.png" --size 70x 480
bad "an unknown colour" 2 "$tool" "$fresh" "$dir/x.png" --background notacolour
bad "a background without colour" 2 "$tool" "$fresh" "$dir/x.png" --background
bad "an unknown option" 2 "$tool" "$fresh" "$dir/x.png" --dpr 2
bad "two positions" 2 "$tool" "$fresh" "$fresh" "$dir/x.png"
[[ -e $dir/x.png ]] && fail "a refused input left a file"
bad "a file that cannot be written" 1 "$tool" "$fresh" "$dir/no/such/dir/x.png"
[[ $status -eq 0 ]] && echo "torvanel-render: all cases pass"
exit $status
