#!/usr/bin/env bash
# Computes today's quantiles t(0.975, df) with Boost.Math on x86-64 again, for every df
# a batch can have, and writes results/student_t_975_table.cpp. The table changes only
# with the series (results/student_t_975_series.cpp) or the largest batch
# (results/batch_limits.h). About 15 seconds of processor time.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(uname -m)" = x86_64 ] || {
  echo "make_student_t_975_table: today's quantiles are x86-64's; run it there" >&2
  exit 1
}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
g++ -std=c++20 -O2 -ffp-contract=off -I. -o "$build/make_student_t_975_table" \
  scripts/make_student_t_975_table.cpp results/student_t_975_series.cpp
"$build/make_student_t_975_table" >"$build/student_t_975_table.cpp"
mv "$build/student_t_975_table.cpp" results/student_t_975_table.cpp
echo "make_student_t_975_table: wrote results/student_t_975_table.cpp"
