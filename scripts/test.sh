#!/usr/bin/env bash
# Installs what is missing, builds Kelvane and runs every test; then the Debian
# package's check (built, checked by lintian, installed and removed), the check that
# seeded batches give the same bytes on other processors, the static checks, the fuzz
# corpus under the fuzzer's own (clang) build, and every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every test makes its own temporary folders and X server, so they run side by
# side, one per core; most of a test's time is spent starting processes.
jobs=$(nproc)
# Each stage says how long it took, so that a slow machine shows where its time goes.
stage() { # NAME COMMAND...
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: $name took $((SECONDS - start)) s"
}
stage setup bash scripts/setup.sh --tests
cmake --preset release >/dev/null
stage "release build" cmake --build --preset release
stage "release tests" ctest --preset release --parallel "$jobs"
stage "package check" bash scripts/check_package.sh
stage "portability check" bash scripts/check_portability.sh
stage lint bash scripts/lint.sh
stage "fuzz replay" bash scripts/fuzz.sh --replay
cmake --preset asan >/dev/null
stage "sanitizer build" cmake --build --preset asan
stage "sanitizer tests" ctest --preset asan --parallel "$jobs"
echo "test.sh: everything passed in $SECONDS s"
