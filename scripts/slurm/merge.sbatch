#!/usr/bin/env bash
# Joins the shards written by shard_array.sbatch into the files the whole batch
# writes on one machine: OUT/runs.csv, OUT/summary.csv, OUT/chart.png and
# OUT/runs.manifest.toml. Submit it to start after the whole array succeeded:
#   sbatch --dependency=afterok:ARRAY_JOB_ID merge.sbatch
# with OUT (and KELVANE_BATCH) set as for the array.
#SBATCH --job-name=kelvane-merge
#SBATCH --cpus-per-task=1
#SBATCH --output=kelvane-merge-%j.log
set -euo pipefail

: "${OUT:?set OUT to the results folder}"
program=${KELVANE_BATCH:-kelvane-batch}

exec "$program" merge "$OUT"/runs-*.manifest.toml \
  --out "$OUT/runs.csv" --summary "$OUT/summary.csv" --chart "$OUT/chart.png"
