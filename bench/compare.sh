#!/usr/bin/env bash
# The benchmarks of two bench builds side by side in one run: the engine and
# painting benchmarks run in turns, one process of each build a round, the
# order swapped every round, so that both builds meet the same load; then
# the start-up runner takes the two games and the empty window in turn under
# one Xvfb. Prints each figure's median over the rounds, before, after and
# their ratio.
#   bench/compare.sh OLD_BUILD NEW_BUILD [ROUNDS] [STARTUP_RUNS]
# Both builds are configured as `make bench` configures build-bench.
set -euo pipefail

old=$1 new=$2 rounds=${3:-5} startupRuns=${4:-9}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT

for b in "$old" "$new"; do
  for p in bench/torvanel_bench bench/torvanel_paint_bench bench/torvanel_startup_runner torvanel; do
    [ -x "$b/$p" ] || { echo "no $b/$p: build it as make bench does"; exit 1; }
  done
done

export QT_QPA_PLATFORM=offscreen
for round in $(seq "$rounds"); do
  if ((round % 2)); then order="old new"; else order="new old"; fi
  for bench in torvanel_bench torvanel_paint_bench; do
    for side in $order; do
      if [ "$side" = old ]; then build=$old; else build=$new; fi
      "$build/bench/$bench" --benchmark_repetitions=1 --benchmark_out_format=json \
        --benchmark_out="$out/$side-$bench-$round.json" >/dev/null
    done
  done
  echo "round $round of $rounds done" >&2
done

echo "== Engine and painting: medians of $rounds runs of each build, in turns"
python3 "$here/compare_medians.py" "$out"

displayfile="$out/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$out/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"
unset QT_QPA_PLATFORM
# Fresh settings and data folders: no kept game, history or window place
# changes the figures.
export XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"
echo
echo "== Start-up to the first painted frame, and resident memory ($startupRuns runs each, Xvfb 1920 x 1080)"
# The runner's ratio is its first program's against its second: after / before.
"$new/bench/torvanel_startup_runner" "$startupRuns" "after=$new/torvanel" "before=$old/torvanel" \
  "minimal=$new/bench/torvanel_minimal_window"
