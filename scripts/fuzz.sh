#!/usr/bin/env bash
# Runs the fault fuzzer (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) for a bounded time, starting from the checked-in
# corpus, and prints its figures. Inputs it finds go to build/fuzz/corpus; an
# input that breaks the fault property or crashes goes to build/fuzz/crashes
# and makes the script fail.
#
#   bash scripts/fuzz.sh [SECONDS] [--keep]
#   bash scripts/fuzz.sh --replay
#
# SECONDS defaults to 60. --keep merges the inputs that add coverage into
# fuzz/corpus (minimised), for committing. --replay only runs the fuzzer's
# build over the checked-in corpus once, as the test script does.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
keep=0
replay=0
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    --replay) replay=1 ;;
    *[!0-9]* | "") echo "usage: scripts/fuzz.sh [SECONDS] [--keep] | --replay" >&2; exit 2 ;;
    *) seconds="$arg" ;;
  esac
done

bash scripts/setup.sh --tests
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target kelvane_fault_fuzzer >/dev/null

fuzzer=build/fuzz/fuzz/kelvane_fault_fuzzer
work=build/fuzz/corpus
crashes=build/fuzz/crashes
log=build/fuzz/last-run.log
mkdir -p "$work" "$crashes"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if [ "$replay" -eq 1 ]; then
  # Given files rather than a directory, libFuzzer runs each once and stops.
  if ! "$fuzzer" fuzz/corpus/* >"$log" 2>&1; then
    grep -E 'fault property violated|ERROR: |runtime error|SUMMARY' "$log" >&2 || tail -n 40 "$log" >&2
    echo "fuzz: replay of fuzz/corpus FAILED" >&2
    exit 1
  fi
  echo "fuzz: replayed $(ls fuzz/corpus | wc -l) corpus inputs under the fuzzer's sanitizers"
  exit 0
fi

status=0
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$work" fuzz/corpus >"$log" 2>&1 || status=$?

# libFuzzer's closing lines: "#N DONE cov: C ft: F corp: ..." and the final stats.
done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
[ -n "$done_line" ] || done_line=$(grep -E '^#[0-9]+[[:space:]]' "$log" | tail -n 1 || true)
final_stat() { grep -E "^stat::$1:" "$log" | awk '{print $2}' | tail -n 1; }
field() { sed -nE "s/.* $1: ([^ ]+).*/\1/p" <<<"$done_line"; }

echo "fuzz: ran ${seconds} s, log in $log"
echo "fuzz: executions       $(final_stat number_of_executed_units)"
echo "fuzz: executions/s     $(final_stat average_exec_per_sec)"
echo "fuzz: edge coverage    $(field cov)"
echo "fuzz: features         $(field ft)"
echo "fuzz: corpus           $(field corp)"
echo "fuzz: peak RSS (MB)    $(final_stat peak_rss_mb)"

if [ "$status" -ne 0 ]; then
  echo "fuzz: FAILED (exit $status); the input is in $crashes:" >&2
  grep -E 'fault property violated|ERROR: |runtime error|SUMMARY' "$log" >&2 || tail -n 40 "$log" >&2
  ls -t "$crashes" | head -n 3 >&2
  exit 1
fi

if [ "$keep" -eq 1 ]; then
  # Edges only (no hit counts), so that only inputs reaching new code are kept.
  "$fuzzer" -merge=1 -use_counters=0 -max_len=4096 fuzz/corpus "$work" >>"$log" 2>&1
  echo "fuzz: fuzz/corpus now holds $(ls fuzz/corpus | wc -l) inputs"
fi
echo "fuzz: no crash, the fault property held"
