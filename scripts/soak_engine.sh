#!/usr/bin/env bash
# 2,000 runs through the run engine in one process (every fiftieth forced to
# overflow), checking that the resident size after the last run is within 3 %
# of the size after run 100. Takes a few minutes; prints the figures, then the
# process's peak resident size and times as measured by GNU time.
#
#   bash scripts/soak_engine.sh [engine_soak options]   e.g. --runs 5000
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
cmake --preset release >/dev/null
cmake --build --preset release --target engine_soak >/dev/null

report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
/usr/bin/time -v -o "$report" ./build/release/tests/soak/engine_soak "$@" || status=$?
grep -E 'Maximum resident set size|Elapsed \(wall clock\)|User time' "$report" |
  sed -E 's/^\s+/soak: /'
exit "$status"
