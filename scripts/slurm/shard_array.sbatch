#!/usr/bin/env bash
# One shard of a kelvane-batch per task of a Slurm job array. Submit it with
# --array=1-N (the tasks must be numbered 1 to N): task K performs the K-th of
# the N slices of the runs of every condition and writes OUT/runs-K.csv with
# its manifest. Set in the environment (sbatch --export=ALL,...):
#   BATCH_ARGS  a file with the batch's options, one argument per line (the same
#               for every shard: --seed is required, --threads is taken from
#               the task's cores)
#   OUT         the results folder, shared by all nodes
#   KELVANE_BATCH  the program (default: kelvane-batch on the PATH)
#SBATCH --job-name=kelvane-shard
#SBATCH --cpus-per-task=2
#SBATCH --output=kelvane-shard-%A-%a.log
set -euo pipefail

: "${BATCH_ARGS:?set BATCH_ARGS to the file of the batch options}"
: "${OUT:?set OUT to the results folder}"
program=${KELVANE_BATCH:-kelvane-batch}
mapfile -t options < "$BATCH_ARGS"
shard="${SLURM_ARRAY_TASK_ID}/${SLURM_ARRAY_TASK_COUNT}"

exec "$program" "${options[@]}" --quiet --threads "${SLURM_CPUS_PER_TASK:-1}" \
  --shard "$shard" --out "$OUT/runs-${SLURM_ARRAY_TASK_ID}.csv"
