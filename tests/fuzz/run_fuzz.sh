#!/usr/bin/env bash
# Runs the event fuzzer for a while and reports what it did.
#   run_fuzz.sh FUZZER CORPUS WORKDIR SECONDS scratch|grow
# scratch: new inputs land in WORKDIR only; grow: they are added to CORPUS.
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 seconds=$4 mode=$5

rm -rf "$work"
mkdir -p "$work/new" "$work/artifacts"
if [ "$mode" = grow ]; then
    out=$corpus
else
    out=$work/new
fi
# Two corpora: new inputs are written to the first one.
set +e
"$fuzzer" "$out" "$corpus" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/" 2>"$work/log"
status=$?
set -e
grep -E "^(stat::|#[0-9]+ +DONE)" "$work/log" || true
if [ $status -ne 0 ]; then
    tail -n 60 "$work/log"
    echo "the fuzzer failed; the input is in $work/artifacts/ (replay: $fuzzer FILE)"
    exit 1
fi
