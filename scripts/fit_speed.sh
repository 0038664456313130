#!/usr/bin/env bash
# The fit's own cost beside its runs: a fit of 20 evaluations of 200 runs of the
# default experiment against a batch of the same 4,000 runs, each timed twice
# by /usr/bin/time (docs/fitting.md, "Speed").
#   bash scripts/fit_speed.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/release}/batch/kelvane-batch
for i in 1 2; do
  /usr/bin/time -f "fit   %e s elapsed  %U s user" "$tool" fit --quiet --data docs/fitting/savings.csv \
    --link linear --free learning.rate=0.01:0.2 --runs 200 --seed 1 --max-evaluations 20 --threads 2 >/dev/null
  /usr/bin/time -f "batch %e s elapsed  %U s user" "$tool" --quiet --runs 4000 --seed 1 --threads 2 >/dev/null
done
