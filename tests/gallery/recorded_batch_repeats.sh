#!/usr/bin/env bash
# Repeats a recorded batch of a gallery experiment and checks every byte, then
# runs the experiment file as it is now with the recorded options and checks that
# it still gives the recorded summary (so the file and the record cannot drift
# apart).
#   recorded_batch_repeats.sh KELVANE_BATCH MANIFEST EXPERIMENT
set -euo pipefail
batch=$1
manifest=$2
experiment=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$batch" --repeat "$manifest" --out-dir "$work/repeat" --threads 1 --quiet

"$batch" --experiment "$experiment" --sweep learning.rate=0.02,0.045,0.09 --runs 20 --seed 1 \
  --threads 1 --quiet --summary "$work/now.csv"
recorded=$(sed -n '/kind = "summary"/,/sha256/s/^sha256 = "\(.*\)"/\1/p' "$manifest")
now=$(sha256sum "$work/now.csv" | cut -d' ' -f1)
if [ "$recorded" != "$now" ]; then
  echo "the experiment file no longer gives the recorded summary ($now, recorded $recorded)" >&2
  exit 1
fi
