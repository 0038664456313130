#!/usr/bin/env bash
# Computes the logarithm's reduction table again with MPFR and writes it over
# model/log_table.cpp. The table only changes with the reduction it serves.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
g++ -std=c++20 -O2 -ffp-contract=off -o "$build/make_log_table" scripts/make_log_table.cpp -lmpfr -lgmp
"$build/make_log_table" > model/log_table.cpp
echo "make_log_table: wrote model/log_table.cpp"
