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
bash scripts/setup.sh --tests
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release --parallel "$jobs"
bash scripts/check_package.sh
bash scripts/check_portability.sh
bash scripts/lint.sh
bash scripts/fuzz.sh --replay
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan --parallel "$jobs"
