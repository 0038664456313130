#!/usr/bin/env bash
# A seeded batch writes the same bytes on every processor: the native build, the same
# build on an emulated x86-64 without FMA and without AVX (Nehalem), and the cross build
# for 64-bit Arm (cmake --preset aarch64: kelvane-batch without Qt) under qemu-aarch64
# must give byte-identical runs and summary files for the 100 seeds of one batch. The
# results library's tests run on the emulated Arm too, and so does the t quantile of
# every summary's 95% interval, for every run count a batch can have.
# Called by scripts/test.sh; about 6½ minutes on two shared cores, the cross build included.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check_portability: $*" >&2
  exit 1
}

# Nothing is skipped: without the cross compiler or an emulator the check fails
# (scripts/setup.sh --tests installs them all).
for tool in aarch64-linux-gnu-g++ qemu-x86_64 qemu-aarch64 python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/setup.sh --tests installs it"
done

seed=${KELVANE_PORTABILITY_SEED:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset release >/dev/null
cmake --build --preset release --target kelvane-batch student_t_975_values
native=build/release/batch/kelvane-batch

start=$SECONDS
cmake --preset aarch64 >/dev/null
# Static libcrypto's notes on name lookups, which the tool never makes, are shown only
# with a failure.
if ! cmake --build --preset aarch64 >"$work/aarch64-build.log" 2>&1; then
  cat "$work/aarch64-build.log" >&2
  fail "the cross build for aarch64 failed"
fi
arm=build/aarch64/batch/kelvane-batch
cross_build_seconds=$((SECONDS - start))

# GCC fuses multiplications and additions by default on Arm: every compilation of the
# cross build must end its options with the project's -ffp-contract=off, without
# -ffast-math or -Ofast.
python3 - build/aarch64/compile_commands.json <<'EOF'
import json, shlex, sys

entries = json.load(open(sys.argv[1]))
def exact(command):
    words = shlex.split(command)
    contract = [w for w in words if w.startswith("-ffp-contract=")]
    return contract[-1:] == ["-ffp-contract=off"] and not {"-ffast-math", "-Ofast"} & set(words)
lacking = [e["file"] for e in entries if not exact(e["command"])]
if not entries or lacking:
    print("check_portability: cross compilations whose last -ffp-contract is not off, or with -ffast-math or -Ofast:",
          *lacking, file=sys.stderr)
    sys.exit(1)
EOF

on_arm() { qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm" "$@"; }

# The results library's tests, built for Arm. The ordered runs' tests perform
# hundreds of whole runs on several threads, minutes under the emulator; they run
# natively with the others, and the batches below compare the runs' bits.
if ! qemu-aarch64 -L /usr/aarch64-linux-gnu build/aarch64/tests/results/results_tests \
    --gtest_filter='-RunInOrder.*' --gtest_brief=1 >"$work/results-tests.log" 2>&1; then
  cat "$work/results-tests.log" >&2
  fail "the results library's tests failed on aarch64"
fi

# A summary's interval is mean -/+ t(0.975, n - 1) * sem. The batches below compare
# summaries of 96 to 100 runs; the quantile is compared here for every df a batch can
# have (1 to 999,999: every run count from 2 on), as "df bits" lines: about 4 seconds
# of processor time under the emulator.
start=$SECONDS
build/release/tests/results/student_t_975_values >"$work/native-t.txt"
qemu-aarch64 -L /usr/aarch64-linux-gnu build/aarch64/tests/results/student_t_975_values \
  >"$work/aarch64-t.txt"
if ! cmp -s "$work/native-t.txt" "$work/aarch64-t.txt"; then
  diff "$work/native-t.txt" "$work/aarch64-t.txt" | head -20 >&2 || true
  fail "t(0.975, df) differs on aarch64 (above: < native, > aarch64)"
fi
quantile_seconds=$((SECONDS - start))

# The build without charts refuses a chart, before any run and with status 2, rather
# than leaving it out.
status=0
on_arm --seed 1 --runs 1 --chart "$work/chart.png" 2>"$work/refusal" || status=$?
if [ "$status" -ne 2 ] || ! grep -q 'has no charts' "$work/refusal" || [ -e "$work/chart.png" ]; then
  fail "the aarch64 build answered --chart with status $status: $(cat "$work/refusal")"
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
batch aarch64 on_arm &
aarch64=$!
wait "$nehalem" || fail "the batch on Nehalem failed"
wait "$aarch64" || fail "the batch on aarch64 failed"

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
  "bytes natively, on Nehalem and on aarch64, and so does t(0.975, df) for df 1 to" \
  "999,999 ($((SECONDS - start)) s of runs, $quantile_seconds s of quantiles," \
  "$cross_build_seconds s of cross build)"
exit "$status"
