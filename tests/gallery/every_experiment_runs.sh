#!/usr/bin/env bash
# Runs every experiment file under a folder (and its subfolders) for two runs and
# checks that each batch ends well and writes a summary up to its last block.
#   every_experiment_runs.sh KELVANE_BATCH FOLDER
set -euo pipefail
batch=$1
folder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count=0
failed=0
while IFS= read -r -d '' file; do
  count=$((count + 1))
  summary="$work/summary-$count.csv"
  if ! "$batch" --experiment "$file" --runs 2 --seed 1 --threads 1 --quiet --summary "$summary" \
    >"$work/stdout" 2>"$work/stderr"; then
    echo "FAILED: $file" >&2
    cat "$work/stderr" >&2
    failed=$((failed + 1))
    continue
  fi
  # A header and at least the rows of blocks 0 and 1.
  if [ "$(wc -l <"$summary")" -lt 3 ]; then
    echo "FAILED: $file wrote a summary without its blocks" >&2
    failed=$((failed + 1))
  fi
done < <(find "$folder" -name '*.toml' -print0 | sort -z)

echo "$count experiment files run, $failed failed"
[ "$count" -gt 0 ] && [ "$failed" -eq 0 ]
