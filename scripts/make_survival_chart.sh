#!/usr/bin/env bash
# Draws docs/survival-chart.svg: the share of runs still going after each block, for
# the default schedule lengthened to 400 blocks and for a few changes of it (the
# model's weights and activations are unbounded, so long schedules overflow). Each
# setting is one batch of seeded runs; its manifest is kept in docs/survival/
# (`kelvane-batch --repeat` makes its runs file again), the runs files themselves
# are not. The chart's numbers are written beside it as docs/survival/survival.csv.
# Needs matplotlib (scripts/setup.sh --tests).
# Usage: scripts/make_survival_chart.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-200}
batch="$build/batch/kelvane-batch"
[ -x "$batch" ] || { echo "make_survival_chart: build $batch first" >&2; exit 1; }
mkdir -p docs/survival
# The runs files are written beside their manifests, which name them, and
# removed once the chart is drawn.
trap 'rm -f docs/survival/*.runs.csv' EXIT

# name|label|--set options (beside schedule.blocks=400)
settings=(
  "default|default, 400 blocks|"
  "no-target|no target blocks|--set schedule.target_blocks="
  "learning-0.03|learning.rate = 0.03|--set learning.rate=0.03"
  "learning-0|learning.rate = 0|--set learning.rate=0"
  "settling-0.2|settling.rate = 0.2|--set settling.rate=0.2"
  "settling-0.4|settling.rate = 0.4|--set settling.rate=0.4"
)
series=()
for setting in "${settings[@]}"; do
  IFS='|' read -r name label options <<<"$setting"
  # shellcheck disable=SC2086 # the options are words
  "$batch" --seed 1 --runs "$runs" --quiet --set schedule.blocks=400 $options \
    --out "docs/survival/$name.runs.csv" --manifest "docs/survival/$name.manifest.toml" 2>/dev/null
  series+=("$label=docs/survival/$name.runs.csv")
done
/usr/bin/python3 scripts/survival_chart.py docs/survival-chart.svg docs/survival/survival.csv "${series[@]}"
