#!/usr/bin/env bash
# A seeded batch writes the same bytes on every processor: the native build and the
# same build on an emulated x86-64 without FMA and without AVX (Nehalem) must give
# byte-identical runs and summary files for the 100 seeds of one batch. Called by
# scripts/test.sh; about two minutes on two cores.
#
# The 64-bit Arm check (cmake/aarch64-linux-gnu.cmake, a cross build of the batch
# tool without Qt under qemu-aarch64) waits for the batch tool's sweeps, merge and
# manifests to build without Qt as its runs and summaries already do.
set -euo pipefail
cd "$(dirname "$0")/.."

seed=${KELVANE_PORTABILITY_SEED:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset release >/dev/null
cmake --build --preset release --target kelvane-batch
native=build/release/batch/kelvane-batch

batch() {  # name, then the command that runs the tool
  local name=$1
  shift
  "$@" --seed "$seed" --runs 100 --threads 1 --quiet \
    --out "$work/$name-runs.csv" --summary "$work/$name-summary.csv"
}

start=$SECONDS
batch native "$native"
batch nehalem qemu-x86_64 -cpu Nehalem "$native"

status=0
for name in nehalem; do
  for file in runs summary; do
    if ! cmp "$work/native-$file.csv" "$work/$name-$file.csv"; then
      echo "check_portability: $name's $file.csv differs from the native one" >&2
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "check_portability: 100 seeded runs from seed $seed give the same" \
  "bytes natively and on Nehalem ($((SECONDS - start)) s of runs)"
exit "$status"
