/*
 * Turns any byte string into a FuzzCase in two stages. A header gives the seed, scales, plan,
 * presentation and slots, from which a complete network is generated; the remaining bytes are
 * records that overwrite single cells or queue draws. ByteReader goes through the input once, so
 * the order of the reads is the format, and moving one changes what saved inputs mean. Records are
 * applied after scaling, so their values land in the state exactly as encoded.
 */
#include "fuzz/fuzz_case.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/initialisation.h"
#include "model/random_source.h"

namespace kelvane::fuzz {

namespace {

// Reads bytes front to back; past the end every byte is zero, so that any
// prefix of an interesting input is still a valid, if plainer, case.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return next_ >= bytes_.size(); }
    std::uint8_t byte() { return atEnd() ? 0 : bytes_[next_++]; }
    std::int8_t signedByte() { return static_cast<std::int8_t>(byte()); }
    // The high byte is read in its own statement because the operands of | have no fixed order of
    // evaluation. Bytes 01 02 give 258.
    std::uint16_t u16() {
        const auto high = static_cast<std::uint16_t>(byte());
        return static_cast<std::uint16_t>((high << 8) | byte());
    }
    std::uint32_t u32() {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | byte();
        return word;
    }

    double value() {
        const std::uint8_t selector = byte();
        if (selector < 0x40)
            return SpecialValue(selector);
        // The cast makes the upper half negative: 0x4000 gives 1.0 and 0x8000 gives -2.0.
        if (selector < 0x80)
            return static_cast<std::int16_t>(u16()) / 16384.0;
        if (selector < 0xC0) {
            const std::int8_t mantissa = signedByte();
            const std::int8_t exponent = signedByte();
            // Mantissa 64 and exponent 2 give 0.5 * 2^18 = 131072. Exponent 127 overflows to
            // infinity for any non-zero mantissa, and -128 underflows to zero.
            return std::ldexp(mantissa / 128.0, 9 * exponent);
        }
        std::uint64_t bits = 0;
        // The byte is widened before the shift, since shifts of up to 56 bits do not fit an int.
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return std::bit_cast<double>(bits);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

// cppcheck-suppress constParameter ; the reference returned is written through
double& Cell(NetworkState& net, int index) {
    const int units = net.Units();
    // Zero units would otherwise reach the division at the end of this function.
    if (units <= 0)
        throw std::logic_error("a fuzz case's network has no units");
    if (index < units)
        return net.TargetPattern[index];
    index -= units;
    if (index < units)
        return net.Activation[index];
    index -= units;
    if (index < units)
        return net.NextActivation[index];
    index -= units;
    // The index must be below CellCount(units), whose layout this follows. With 40 units, index
    // 165 leaves 45 after the three vectors, which is Weights[1][5].
    return net.Weights[index / units][index % units];
}

// A uniform draw in [0, 1) from any double: the fraction of its magnitude.
// Non-finite values give 0.5, which with a second 0.5 is the pair whose polar
// radius is zero.
double ToUniform(double v) {
    // Has to come first, because infinity minus its own floor is NaN.
    if (!std::isfinite(v))
        return 0.5;
    const double magnitude = std::fabs(v);
    // -2.75 gives 0.75. Whole numbers give 0, and so does every double from 2^52 up, as it has no
    // fraction.
    return magnitude - std::floor(magnitude);
}

// Large exponents may push values to infinity or down to zero, which are valid inputs for the
// calls.
void Scale(UnitValues& values, int exponent) {
    for (double& v : values)
        v = std::ldexp(v, exponent);
}

}  // namespace

double SpecialValue(std::uint8_t selector) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static const std::array<double, 32> specials = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.5,
        -0.5,
        DBL_MAX,
        -DBL_MAX,
        inf,
        -inf,
        nan,
        -nan,
        std::numeric_limits<double>::signaling_NaN(),
        std::bit_cast<double>(std::uint64_t{0x7FF8'0000'0000'BEEF}),  // NaN with a payload
        DBL_MIN,
        -DBL_MIN,
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        1e154,  // its square overflows
        -1e154,
        1e308,
        -1e308,
        1e-308,
        std::nextafter(1.0, 0.0),
        std::nextafter(1.0, 2.0),
        std::nextafter(-1.0, 0.0),
        2.0,
        -2.0,
        0.3,
        0.045,
        1e16,
        std::ldexp(1.0, 512),  // its square is the first power of two that overflows
    };
    // Selectors 32 to 63 repeat the table. An entry's position is part of the encoding, so
    // reordering the table changes existing inputs.
    return specials[selector % specials.size()];
}

FuzzCase DecodeFuzzCase(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    FuzzCase c;
    c.seed = in.u32();
    const std::int8_t weightScale = in.signedByte();
    const std::int8_t activationScale = in.signedByte();
    const std::int8_t targetScale = in.signedByte();
    const std::uint8_t plan = in.byte();
    const std::uint8_t presentation = in.byte();
    const std::uint32_t slotBits = (std::uint32_t{in.byte()} << 16) |
                                   (std::uint32_t{in.byte()} << 8) | std::uint32_t{in.byte()};
    int records = kClassicRecords;
    if ((plan & kSizedPlan) != 0) {
        // These two size bytes are read only when the plan asks for them; in a classic case the
        // records start right here. A units byte of 255 gives 3 + 255 % 126 = 6.
        c.model.units = kMinUnits + in.byte() % (kMostFuzzUnits - kMinUnits + 1);
        c.slots.flags.assign(static_cast<std::size_t>(1 + in.byte() % kMostFuzzSlots), 0);
        records = CellCount(c.model.units) + kDrawRecords;
        // The accessibility test needs at least one unit that is not blanked.
        c.model.blankedUnits = std::min(c.model.blankedUnits, c.model.units - 1);
    }
    c.net.Resize(c.model.units);

    // One generator serves the network first and the activations after it, so the order of these
    // steps decides the values.
    RandomSource random(c.seed);
    InitialiseNetwork(c.net, c.model, random);
    for (double& a : c.net.Activation)
        a = NormalDeviate(0.0, c.model.deviateSd, random);

    // A scale byte of 1 multiplies by 16, and -128 by 2^-512.
    for (auto& row : c.net.Weights)
        for (double& w : row)
            w = std::ldexp(w, 4 * weightScale);
    Scale(c.net.Activation, 4 * activationScale);
    Scale(c.net.TargetPattern, 4 * targetScale);

    // The first two bits switch calls off, so a plan byte of zero, as in a cut-off input, still
    // runs both.
    c.plan.exposure = (plan & 1) == 0;
    c.plan.learning = (plan & 2) == 0;
    c.plan.secondPresentation = (plan & 4) != 0;

    c.presentation = 1 + presentation % c.slots.count();
    for (int p = 0; p < c.slots.count(); ++p)
        c.slots.flags[p] = ((slotBits >> p) & 1) != 0 ? 1 : 0;

    const int cells = CellCount(c.model.units);
    // Each round consumes at least one byte, so the loop ends. A record cut short is completed
    // with zeros, and a later record for the same cell wins.
    while (!in.atEnd()) {
        const int index = in.u16() % records;
        const double value = in.value();
        // A classic case has 1720 cells, so indices 1720 to 2047 queue draws.
        if (index < cells)
            Cell(c.net, index) = value;
        else
            c.draws.push_back(ToUniform(value));
    }
    return c;
}

}  // namespace kelvane::fuzz
