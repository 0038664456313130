#pragma once
// One case for the fault fuzzer: a network state, the target slots, the
// presentation and the uniform draws that the calls see, decoded from raw
// bytes. The encoding puts the doubles that matter for faults (zeros of both
// signs, subnormals, the largest finite values, infinities, NaNs) one byte
// away, so the fuzzer reaches them quickly; any byte string decodes to a case.
//
// Layout (missing bytes read as zero):
//   seed            4 bytes  base network: InitialiseNetwork, then 40 deviates
//                            as activations, all from RandomSource(seed)
//   weight scale    1 byte   signed, weights multiplied by 2^(4 * value)
//   activation scale 1 byte  likewise for the activations
//   target scale    1 byte   likewise for the target pattern
//   plan            1 byte   which calls run (see CallPlan)
//   presentation    1 byte   1 + value % 20
//   slots           3 bytes  the low 20 bits are the target slots
//   records         until the end: a 2-byte index (big-endian) modulo 2048,
//                            then a value; indices below kCellCount overwrite
//                            one cell of the state, the rest queue a uniform
//                            draw (the value's fraction, in [0, 1))

#include <cstdint>
#include <span>
#include <vector>

#include "model/model_parameters.h"
#include "model/network_state.h"
#include "model/target_slots.h"

namespace kelvane::fuzz {

// Cells addressable by a record: target, activations, next activations, weights.
inline constexpr int kCellCount = 3 * kUnits + kUnits * kUnits;

struct CallPlan {
    bool exposure = true;             // stimulus_exposure runs
    bool learning = true;             // correct_weights runs
    bool secondPresentation = false;  // exposure and learning run twice
};

struct FuzzCase {
    ModelParameters model;
    NetworkState net;
    TargetSlots slots;
    int presentation = 1;
    CallPlan plan;
    std::uint32_t seed = 0;
    // Uniform draws handed out first, in order; after them the draws come
    // from RandomSource(seed).
    std::vector<double> draws;
};

FuzzCase DecodeFuzzCase(std::span<const std::uint8_t> bytes);

// The double a value encoding starting at `bytes` stands for, as the decoder
// reads it (exposed so tests and seed files can be written against it):
//   selector < 0x40  a special value (SpecialValue(selector))
//   selector < 0x80  two more bytes: a signed 16-bit integer / 16384, in [-2, 2)
//   selector < 0xC0  two more bytes: a signed mantissa byte / 128 times
//                    2^(9 * signed exponent byte), from subnormal to infinite
//   otherwise        eight more bytes: the bits of a double, little-endian
double SpecialValue(std::uint8_t selector);

}  // namespace kelvane::fuzz
