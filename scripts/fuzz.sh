#!/usr/bin/env bash
# Runs one fuzzer (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) for a bounded time, starting from its checked-in
# corpus, and prints its figures. The fuzzers:
#   fault       the model's fault handling (fuzz/corpus/)
#   experiment  experiment files with --set values (fuzz/experiment_corpus/)
#   manifest    manifests, as --repeat and merge read them (fuzz/manifest_corpus/)
#   runs_file   runs files, as merge reads them (fuzz/runs_file_corpus/)
#   network_file  network files (HDF5), as every front end reads them
#               (fuzz/network_file_corpus/)
# Inputs it finds go to build/fuzz/found/FUZZER/corpus; an input that breaks
# the fuzzer's property or crashes goes to build/fuzz/found/FUZZER/crashes and
# makes the script fail.
#
#   bash scripts/fuzz.sh [FUZZER] [SECONDS] [--keep]
#   bash scripts/fuzz.sh --replay
#
# FUZZER defaults to fault, SECONDS to 60. --keep merges the inputs that add
# coverage into the checked-in corpus (minimised), for committing. --replay
# only runs each fuzzer's build over its checked-in corpus once, as the test
# script does.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/fuzz.sh [fault|experiment|manifest|runs_file|network_file] [SECONDS] [--keep] | --replay"
fuzzers=(fault experiment manifest runs_file network_file)
name=fault
seconds=60
keep=0
replay=0
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    --replay) replay=1 ;;
    fault | experiment | manifest | runs_file | network_file) name="$arg" ;;
    *[!0-9]* | "") echo "$usage" >&2; exit 2 ;;
    *) seconds="$arg" ;;
  esac
done

corpus_of() { if [ "$1" = fault ]; then echo fuzz/corpus; else echo "fuzz/$1_corpus"; fi; }
dict_of() { if [ -f "fuzz/$1.dict" ]; then echo "-dict=fuzz/$1.dict"; fi; }
# A network file of a few units is some 18 KB: HDF5's headers and the experiment's text.
max_len_of() { if [ "$1" = network_file ]; then echo 32768; else echo 4096; fi; }

bash scripts/setup.sh --tests
cmake --preset fuzz >/dev/null
targets=()
for f in "${fuzzers[@]}"; do targets+=("kelvane_${f}_fuzzer"); done
cmake --build --preset fuzz --target "${targets[@]}" >/dev/null

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
# What other libraries keep for the life of the process (HDF5's GnuTLS) is not the reader's.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
problems='property violated|ERROR: |runtime error|SUMMARY'

if [ "$replay" -eq 1 ]; then
  mkdir -p build/fuzz/found
  for f in "${fuzzers[@]}"; do
    corpus=$(corpus_of "$f")
    log=build/fuzz/found/replay-$f.log
    # Given files rather than a directory, libFuzzer runs each once and stops.
    if ! "build/fuzz/fuzz/kelvane_${f}_fuzzer" -timeout=20 "$corpus"/* >"$log" 2>&1; then
      grep -E "$problems" "$log" >&2 || tail -n 40 "$log" >&2
      echo "fuzz: replay of $corpus FAILED" >&2
      exit 1
    fi
    echo "fuzz: replayed $(ls "$corpus" | wc -l) inputs of $corpus under the fuzzer's sanitizers"
  done
  exit 0
fi

fuzzer=build/fuzz/fuzz/kelvane_${name}_fuzzer
corpus=$(corpus_of "$name")
found=build/fuzz/found/$name
work=$found/corpus
crashes=$found/crashes
log=$found/last-run.log
mkdir -p "$work" "$crashes"

status=0
# shellcheck disable=SC2046 # the dictionary option is one word or none
"$fuzzer" -max_total_time="$seconds" -max_len="$(max_len_of "$name")" -timeout=20 -print_final_stats=1 \
  $(dict_of "$name") -artifact_prefix="$crashes/" "$work" "$corpus" >"$log" 2>&1 || status=$?

# libFuzzer's closing lines: "#N DONE cov: C ft: F corp: ..." and the final stats.
done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
[ -n "$done_line" ] || done_line=$(grep -E '^#[0-9]+[[:space:]]' "$log" | tail -n 1 || true)
final_stat() { grep -E "^stat::$1:" "$log" | awk '{print $2}' | tail -n 1; }
field() { sed -nE "s/.* $1: ([^ ]+).*/\1/p" <<<"$done_line"; }

echo "fuzz: $name ran ${seconds} s, log in $log"
echo "fuzz: executions       $(final_stat number_of_executed_units)"
echo "fuzz: executions/s     $(final_stat average_exec_per_sec)"
echo "fuzz: edge coverage    $(field cov)"
echo "fuzz: features         $(field ft)"
echo "fuzz: corpus           $(field corp)"
echo "fuzz: peak RSS (MB)    $(final_stat peak_rss_mb)"

if [ "$status" -ne 0 ]; then
  echo "fuzz: FAILED (exit $status); the input is in $crashes:" >&2
  grep -E "$problems" "$log" >&2 || tail -n 40 "$log" >&2
  ls -t "$crashes" | head -n 3 >&2
  exit 1
fi

if [ "$keep" -eq 1 ]; then
  # Edges only (no hit counts), so that only inputs reaching new code are kept.
  "$fuzzer" -merge=1 -use_counters=0 -max_len="$(max_len_of "$name")" "$corpus" "$work" >>"$log" 2>&1
  echo "fuzz: $corpus now holds $(ls "$corpus" | wc -l) inputs"
fi
echo "fuzz: no crash, the property held"
