#!/usr/bin/env bash
# The extra memory of the "fort" level: the peak resident memory of
# torvanel-ai choosing a turn, less that of the same program printing its
# help, on positions that make the search wide and deep (a fresh board,
# a side holding all eight yellow pellets, a race near its end).
# usage: bench/ai_memory.sh BUILD_DIR
set -euo pipefail
tool=$1/torvanel-ai
doors=0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/0000011100
positions=(
    "tv1 $doors b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-"
    "tv1 $doors b m2 c0 p10,01,98,89 y-81,-18,-44,-55,-51,-84,-15,-48 o1111,1111 0:8:- 0:0:-"
    "tv1 $doors g m1 c0 p10,01,98,89 y-81,-18,-44,-55,-51,-84,-15,-48 o1111,1111 0:0:- 0:8:-"
    "tv1 $doors b m2 c0 p77,68,33,22 y81,18,-44,-55,51,84,15,48 o1111,1111 0:1:- 0:1:-"
)
rss() { /usr/bin/time -f "%M %e" "$@" 2>&1 >/dev/null | tail -n 1; }
read -r base _ < <(rss "$tool" --help)
echo "baseline (--help): ${base} KiB"
worst=0
for p in "${positions[@]}"; do
    read -r kb secs < <(rss "$tool" "$p" --level fort)
    extra=$((kb - base))
    ((extra > worst)) && worst=$extra
    printf '%8d KiB extra, %5s s  %s\n' "$extra" "$secs" "${p:0:40}..."
done
echo "largest extra memory of fort: $((worst / 1024)) MiB ($worst KiB)"
