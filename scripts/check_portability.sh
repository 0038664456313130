#!/usr/bin/env bash
# A seeded batch writes the same bytes on every processor: the native build, the same
# build on an emulated x86-64 without FMA and without AVX (Nehalem), and a cross build
# for 64-bit Arm under emulation must give byte-identical runs and summary files for
# the 100 seeds of one batch. Called by scripts/test.sh; about two minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."

seed=${KELVANE_PORTABILITY_SEED:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset release >/dev/null
cmake --build --preset release --target kelvane-batch
native=build/release/batch/kelvane-batch

# The Arm build: model, schedule and batch tool, without Qt (so without charts) and
# without MPFR (so with the logarithm's own exact fallback).
cmake -S . -B build/aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DKELVANE_BUILD_UI=OFF -DKELVANE_BUILD_TESTS=OFF \
  -DKELVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build/aarch64 --target kelvane-batch
arm=build/aarch64/batch/kelvane-batch

# GCC fuses multiplications and additions by default on Arm: every compilation of the
# cross build must have the project's -ffp-contract=off.
commands=$(grep -c '"command"' build/aarch64/compile_commands.json)
contract_off=$(grep '"command"' build/aarch64/compile_commands.json | grep -c -- '-ffp-contract=off' || true)
if [ "$commands" -ne "$contract_off" ]; then
  echo "check_portability: $((commands - contract_off)) cross compilations lack -ffp-contract=off" >&2
  exit 1
fi

# A build without charts says so, before any run, rather than ignoring --chart.
if refusal=$(qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm" --seed 1 --runs 1 \
  --chart "$work/chart.png" 2>&1) || [[ "$refusal" != *"has no charts"* ]]; then
  echo "check_portability: the build without Qt did not refuse --chart: $refusal" >&2
  exit 1
fi

batch() {  # name, then the command that runs the tool
  local name=$1
  shift
  "$@" --seed "$seed" --runs 100 --threads 1 --quiet \
    --out "$work/$name-runs.csv" --summary "$work/$name-summary.csv"
}

start=$SECONDS
batch native "$native"
batch nehalem qemu-x86_64 -cpu Nehalem "$native" &
nehalem=$!
batch aarch64 qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm" &
aarch64=$!
wait "$nehalem"
wait "$aarch64"

status=0
for name in nehalem aarch64; do
  for file in runs summary; do
    if ! cmp "$work/native-$file.csv" "$work/$name-$file.csv"; then
      echo "check_portability: $name's $file.csv differs from the native one" >&2
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "check_portability: 100 seeded runs from seed $seed give the same" \
  "bytes natively, on Nehalem and on aarch64 ($((SECONDS - start)) s of runs)"
exit "$status"
