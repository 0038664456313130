#!/usr/bin/env bash
# Writes the hand-made seed inputs of the fault fuzzer into fuzz/corpus/. The
# byte layout is described in fuzz/fuzz_case.h; each seed aims at one kind of
# value or fault so the fuzzer starts next to it. Run once after changing the
# layout; inputs the fuzzer found are kept beside these.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/corpus"
mkdir -p "$out"

# Special values, by selector (see SpecialValue).
ZERO=00 NEGZERO=01 ONE=02 HALF=04 DMAX=06 NDMAX=07 INF=08 NINF=09 NAN=0a NNAN=0b
SNAN=0c PAYLOADNAN=0d DMIN=0e NDMIN=0f DENORM=10 NDENORM=11 E154=12 E308=14
JUSTBELOWONE=17

hex() { local h; for h in "$@"; do printf "\\x$h"; done; }
# header SEED(8 hex digits) WEIGHTSCALE ACTSCALE TARGETSCALE PLAN PRESENTATION SLOTS(6 hex digits)
header() {
    hex "${1:0:2}" "${1:2:2}" "${1:4:2}" "${1:6:2}" "$2" "$3" "$4" "$5" "$6" \
        "${7:0:2}" "${7:2:2}" "${7:4:2}"
}
index() { hex "$(printf %02x $(($1 >> 8)))" "$(printf %02x $(($1 & 255)))"; }
target() { index "$1"; }
activation() { index $((40 + $1)); }
next() { index $((80 + $1)); }
weight() { index $((120 + 40 * $1 + $2)); }
draw() { index 1800; }
special() { hex "$1"; }
# A value in [-2, 2) as a signed 16-bit count of 1/16384.
fixed() { hex 40 "${1:0:2}" "${1:2:2}"; }
# Any double, by its eight bytes in memory order (little-endian), 16 hex digits.
raw() { hex c0 "${1:0:2}" "${1:2:2}" "${1:4:2}" "${1:6:2}" "${1:8:2}" "${1:10:2}" "${1:12:2}" "${1:14:2}"; }

seed() { cat >"$out/$1"; }

header 00000001 00 00 00 04 00 000000 | seed realistic_random_presentations
header 00000002 00 00 00 00 04 0fffff | seed realistic_target_presentation
# Weights times 2^508: settling and the accessibility test overflow.
header 00000003 7f 00 00 00 00 000000 | seed huge_weights
# Weights and activations times 2^-512: products in the subnormal range.
header 00000004 80 80 00 00 00 000000 | seed tiny_weights_and_activations
header 00000005 00 7f 00 02 00 000000 | seed huge_activations_learning_only
{
    header 00000006 00 00 00 00 00 000000
    activation 0; special $DENORM; activation 1; special $NDENORM
    weight 1 0; special $DMIN; weight 0 1; special $NDMIN
    target 2; special $DENORM
} | seed subnormal_values
{
    header 00000007 00 00 00 00 00 000001
    for u in 0 1 2 3 4; do target $u; special $NEGZERO; done
    activation 3; special $NEGZERO
    for u in 0 1 2 3; do weight $u 5; special $NEGZERO; weight $u $u; special $NEGZERO; done
} | seed negative_zeros
{
    header 00000008 00 00 00 00 00 0fffff
    target 10; special $NAN
} | seed nan_in_presented_target
{
    header 00000009 00 00 00 01 00 000000
    activation 7; special $INF
} | seed infinite_activation_learning_only
{
    header 0000000a 00 00 00 00 00 000000
    weight 2 3; special $SNAN; weight 30 31; special $PAYLOADNAN
    next 4; special $NNAN
} | seed nans_in_weights
{
    header 0000000b 00 00 00 00 00 000000
    weight 3 9; special $NINF; weight 20 21; special $INF
} | seed infinite_weights
{
    # Target (0.75, 0.75, -0.25, -0.25, -1) on the blanked units, inputs equal
    # to it: a correlation of exactly 1.
    header 0000000d 00 00 80 00 00 000000
    target 5; special $ONE
    i=0
    for v in 3000 3000 f000 f000 c000; do
        target $i; fixed $v; weight $i 5; fixed $v; i=$((i + 1))
    done
} | seed perfect_correlation
{
    header 0000000e 00 00 80 00 00 000000
    target 5; special $ONE
    i=0
    for v in 3000 3000 f000 f000 c000; do
        w=$(printf %04x $(((0x10000 - 0x$v) & 0xffff)))
        target $i; fixed $v; weight $i 5; fixed $w; i=$((i + 1))
    done
} | seed perfect_anticorrelation
{
    # Five blanked target values of 0.11: rounding leaves their corrected sum
    # of squares below zero, and its square root does not exist.
    header 00000011 00 00 00 00 00 000000
    for u in 0 1 2 3 4; do target $u; raw 295c8fc2f528bc3f; done
} | seed negative_rounded_variance
{
    # Inputs equal to these five target values give a correlation that
    # rounding carries to 1.0000000000000002, whose logarithm does not exist.
    header 00000012 00 00 80 00 00 000000
    target 5; special $ONE
    i=0
    for v in c0b12a4ddd36a8bf 1cbfc61dfcccd13f 140625ee4c5ce6bf 940b6d321d43d13f 6c1c68e70d8ee73f; do
        target $i; raw $v; weight $i 5; raw $v; i=$((i + 1))
    done
} | seed correlation_beyond_one
{
    # Two uniform draws of exactly 0.5: the polar method's zero radius,
    # which it must draw again.
    header 0000000f 00 00 00 00 00 000000
    draw; special $HALF; draw; special $HALF
    activation 0; special $JUSTBELOWONE
} | seed zero_radius_draws
{
    # Only the last unit overflows in the first cycle: a check of the new
    # activations that stopped one unit short would let it through.
    header 00000013 00 00 00 02 00 000000
    activation 0; special $E154; weight 39 0; special $E308
} | seed overflow_in_last_unit
# Learning that computes every change finitely and overflows only while
# adding them, in row R at column C: unit R's activation is DBL_MAX, unit C's
# 0.5, Weights[R][C] DBL_MAX and the rest of column R zero, everything else
# tiny. The rows before R keep their new weights, and row R those before C.
learning_overflow_in_row() {
    local r=$1 c=$2
    header 00000014 80 80 80 01 00 000000
    activation "$r"; special $DMAX; activation "$c"; special $HALF
    weight "$r" "$c"; special $DMAX
    for ((i = 0; i < 40; i++)); do
        [ "$i" -eq "$r" ] || { weight "$i" "$r"; special $ZERO; }
    done
}
learning_overflow_in_row 39 38 | seed learning_overflow_in_last_row
learning_overflow_in_row 20 39 | seed learning_overflow_in_last_column
{
    header 00000010 00 00 00 00 00 000000
    for u in 0 1 2; do activation $u; special $NDMAX; weight 5 $u; special $E154; done
} | seed largest_values

# Sized cases (plan bit 3): N = 3 + byte % 126 units and P = 1 + byte % 24
# presentations follow the header; a record's index then counts 3N + N * N
# cells before the draws.
sized() { hex "$(printf %02x $(($1 - 3)))" "$(printf %02x $(($2 - 1)))"; }
sized_activation() { index $(($1 + $2)); }           # UNITS UNIT
sized_weight() { index $((3 * $1 + $1 * $2 + $3)); } # UNITS ROW COLUMN
{ header 00000021 00 00 00 0c 00 000003; sized 3 3; } | seed sized_3_units_three_slots
{ header 00000022 00 00 00 08 02 0000aa; sized 41 8; } | seed sized_41_units_random_and_target
{ header 00000023 7f 00 00 08 00 000000; sized 17 5; } | seed sized_17_units_huge_weights
{
    # The last unit of a size that leaves most of the last vector empty overflows.
    header 00000024 00 00 00 0a 00 000000; sized 65 2
    sized_activation 65 64; special $E154; sized_weight 65 64 0; special $E308
} | seed sized_65_units_overflow_in_last_unit
{
    header 00000025 80 80 80 09 00 000000; sized 128 1
    sized_activation 128 127; special $DMAX; sized_activation 128 3; special $HALF
    sized_weight 128 127 3; special $DMAX
} | seed sized_128_units_learning_overflow_in_last_row
