#!/usr/bin/env bash
# Draws the chart of 1000 seeded runs of every shipped experiment but the
# capacity ones into docs/experiments/<experiment>.png, with their summaries and
# manifests beside them (`kelvane-batch --repeat` makes them again): the pictures
# of the README's "Experiments".
# Usage: scripts/make_experiment_charts.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-1000}
batch="$build/batch/kelvane-batch"
[ -x "$batch" ] || { echo "make_experiment_charts: build $batch first" >&2; exit 1; }
mkdir -p docs/experiments
for experiment in experiments/*.toml; do
  name=$(basename "$experiment" .toml)
  # The capacity experiments share one chart, drawn by scripts/capacity_chart.py.
  case $name in capacity-*) continue ;; esac
  start=$(date +%s%N)
  "$batch" --experiment "$experiment" --seed 1 --runs "$runs" --quiet \
    --chart "docs/experiments/$name.png" --summary "docs/experiments/$name.csv"
  elapsed=$((($(date +%s%N) - start) / 100000000))
  echo "$name: $((elapsed / 10)).$((elapsed % 10)) s"
done
