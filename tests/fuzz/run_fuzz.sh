#!/usr/bin/env bash
# Runs a fuzz target for a while and reports what it did: executions a
# second, coverage and peak memory.
#   run_fuzz.sh FUZZER CORPUS WORKDIR SECONDS scratch|fresh|grow [FUZZER OPTIONS...]
# scratch: new inputs land in WORKDIR only; grow: they are added to CORPUS;
# fresh: the run starts from no input at all (CORPUS is not read) and its
# inputs land in WORKDIR only.
# Options after the mode go to the fuzzer (-dict=, -max_len=...).
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 seconds=$4 mode=$5
shift 5

rm -rf "$work"
mkdir -p "$work/new" "$work/artifacts"
if [ "$mode" = grow ]; then
    out=$corpus
else
    out=$work/new
fi
# AddressSanitizer keeps freed blocks in quarantine to catch late uses: 256 MiB
# by default, which the resident memory of a run climbs to input by input.
# A small quarantine keeps it flat; memory is capped so that any other
# growth fails the run instead of going unseen.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
# Two corpora: new inputs are written to the first one.
corpora=("$out" "$corpus")
[ "$mode" = fresh ] && corpora=("$out")
set +e
"$fuzzer" "${corpora[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=512 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@" 2>"$work/log"
status=$?
set -e
name=$(basename "$fuzzer")
last=$(grep -E "^#[0-9]+" "$work/log" | tail -n 1 || true)
cov=$(sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+).*/cov \1, ft \2/p' <<<"$last")
execs=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$work/log")
peak=$(sed -nE 's/^stat::peak_rss_mb: *([0-9]+)/\1/p' "$work/log")
runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$work/log")
echo "$name: ${seconds} s, ${runs:-?} runs, ${execs:-?} exec/s, ${cov:-no coverage line}, peak ${peak:-?} MiB"
if [ $status -ne 0 ]; then
    tail -n 60 "$work/log"
    echo "the fuzzer failed; the input is in $work/artifacts/ (replay: $fuzzer FILE)"
    exit 1
fi
