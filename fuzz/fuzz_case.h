#pragma once
// One case for the fault fuzzer: a network state, the target slots, the
// presentation and the uniform draws that the calls see, decoded from raw
// bytes. The encoding puts the doubles that matter for faults (zeros of both
// signs, subnormals, the largest finite values, infinities, NaNs) one byte
// away, so the fuzzer reaches them quickly; any byte string decodes to a case.
//
// Layout (missing bytes read as zero):
//   seed            4 bytes  base network: InitialiseNetwork, then N deviates
//                            as activations, all from RandomSource(seed)
//   weight scale    1 byte   signed, weights multiplied by 2^(4 * value)
//   activation scale 1 byte  likewise for the activations
//   target scale    1 byte   likewise for the target pattern
//   plan            1 byte   which calls run (see CallPlan); bit 3: sized case
//   presentation    1 byte   1 + value % P
//   slots           3 bytes  the low P bits are the target slots
//   only in a sized case:
//     units         1 byte   N = 3 + value % 126 (3..128)
//     slots         1 byte   P = 1 + value % 24
//   records         until the end: a 2-byte index (big-endian) modulo 2048
//                            (a sized case: modulo CellCount(N) + 256), then a
//                            value; indices below CellCount(N) overwrite one
//                            cell of the state, the rest queue a uniform draw
//                            (the value's fraction, in [0, 1))
// Without the sized bit a case is the classic network, N = 40 and P = 20, read
// exactly as before the sized cases existed, so the corpus keeps its meaning.

#include <cstdint>
#include <span>
#include <vector>

#include "model/model_parameters.h"
#include "model/network_state.h"
#include "model/target_slots.h"

namespace kelvane::fuzz {

// Cells addressable by a record: target, activations, next activations, weights.
constexpr int CellCount(int units) { return 3 * units + units * units; }
inline constexpr int kCellCount = CellCount(kDefaultUnits);

// The plan bit of a sized case, the largest sizes it chooses, and the records
// beyond its cells that queue draws.
inline constexpr std::uint8_t kSizedPlan = 8;
inline constexpr int kMostFuzzUnits = 128;
inline constexpr int kMostFuzzSlots = 24;
inline constexpr int kDrawRecords = 256;
// Records of a classic case: cells and draws together.
inline constexpr int kClassicRecords = 2048;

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
