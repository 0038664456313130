// The fault property must pass the real model on the states that matter and
// catch the ways a kernel can get faults wrong: a fault swallowed, a non-finite
// value stored, the wrong kind, a score written on failure, a foreign
// exception, a wrong partial state, an extra random draw.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <stdexcept>
#include <vector>

#include "fuzz/fault_property.h"
#include "model/floating_point_fault.h"
#include "model/random_source.h"
#include "tests/support/default_parameters.h"

namespace kelvane::fuzz {
namespace {

using ::testing::HasSubstr;

// A quiet state: everything zero, one target presentation first in the block,
// no second presentation.
FuzzCase QuietCase() {
    FuzzCase c;
    c.slots.flags[0] = true;
    c.presentation = 1;
    return c;
}

// Unit 0's huge activation times a huge weight overflows unit 1's net input
// in the first cycle, after unit 0 has been updated.
FuzzCase SettlingOverflow() {
    FuzzCase c = QuietCase();
    c.net.Activation[0] = 1e200;
    c.net.Weights[1][0] = 1e200;
    return c;
}

// Target (1, -1, 1, -1, 0) on the blanked units and inputs equal to it give a
// correlation of exactly 1: the Fisher z divides by zero.
FuzzCase PerfectCorrelation() {
    FuzzCase c = QuietCase();
    const double x[] = {1.0, -1.0, 1.0, -1.0, 0.0};
    c.net.TargetPattern[5] = 1.0;
    for (int i = 0; i < 5; ++i) {
        c.net.TargetPattern[i] = x[i];
        c.net.Weights[i][5] = x[i];
    }
    return c;
}

// Learning computes every change finitely, updates rows 0 and 1 (0.0225 *
// 1e308 into column 2), then overflows adding 4.5e296 to DBL_MAX in row 2.
FuzzCase LateLearningOverflow() {
    FuzzCase c = QuietCase();
    c.plan.exposure = false;
    c.net.Activation[0] = 0.5;
    c.net.Activation[1] = 0.5;
    c.net.Activation[2] = 1e308;
    c.net.Activation[3] = 1e-10;
    c.net.Weights[2][3] = DBL_MAX;
    return c;
}

// A NaN weight in a row that the accessibility test reads.
FuzzCase NaNWeight() {
    FuzzCase c = QuietCase();
    c.net.Weights[2][3] = std::numeric_limits<double>::quiet_NaN();
    return c;
}

// A realistic network with random presentations, twice.
FuzzCase RandomPresentations() {
    FuzzCase c = DecodeFuzzCase({});
    c.plan.secondPresentation = true;
    return c;
}

struct NamedCase {
    const char* name;
    FuzzCase (*make)();
};

const NamedCase kCases[] = {
    {"quiet", &QuietCase},
    {"settling overflow", &SettlingOverflow},
    {"perfect correlation", &PerfectCorrelation},
    {"late learning overflow", &LateLearningOverflow},
    {"NaN weight", &NaNWeight},
    {"random presentations", &RandomPresentations},
};

TEST(FaultProperty, RealModelKeepsIt) {
    for (const NamedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckFaultProperty(c.make()), "");
    }
}

TEST(FaultProperty, ExpectedFaultsAreRaised) {
    // The cases above are only useful below if the real calls do fault on them.
    FuzzCase c = SettlingOverflow();
    try {
        RandomSource random;
        stimulus_exposure(c.net, kDefaultModel, c.slots, c.presentation, random);
        ADD_FAILURE() << "settling did not overflow";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::Overflow);
    }
    c = PerfectCorrelation();
    try {
        double score = 0.0;
        test_target(c.net, kDefaultModel.blankedUnits, score);
        ADD_FAILURE() << "a correlation of 1 gave a score";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::DivisionByZero);
    }
    c = LateLearningOverflow();
    try {
        correct_weights(c.net, kDefaultModel);
        ADD_FAILURE() << "learning did not overflow";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::Overflow);
        EXPECT_EQ(c.net.Weights[0][2], 0.0225 * 1e308);
    }
}

// Broken variants of the calls.

void SwallowsFault(NetworkState& net, const ModelParameters& params, const TargetSlots& slots,
                   int p, UniformSource& random) {
    try {
        stimulus_exposure(net, params, slots, p, random);
    } catch (const FloatingPointFault&) {
        // Swallowing the fault is what is broken here; the property must notice.
    }
}

void StoresInfinity(NetworkState& net, const ModelParameters& params, const TargetSlots& slots,
                    int p, UniformSource& random) {
    try {
        stimulus_exposure(net, params, slots, p, random);
    } catch (const FloatingPointFault&) {
        net.NextActivation[1] = std::numeric_limits<double>::infinity();
        throw;
    }
}

void WrongKind(NetworkState& net, const ModelParameters& params, const TargetSlots& slots, int p,
               UniformSource& random) {
    try {
        stimulus_exposure(net, params, slots, p, random);
    } catch (const FloatingPointFault&) {
        throw FloatingPointFault(FaultKind::InvalidOperation);
    }
}

void ExtraDraw(NetworkState& net, const ModelParameters& params, const TargetSlots& slots, int p,
               UniformSource& random) {
    stimulus_exposure(net, params, slots, p, random);
    random.nextReal();
}

void WritesScoreOnFault(const NetworkState& net, int blanked, double& score) {
    try {
        test_target(net, blanked, score);
    } catch (const FloatingPointFault&) {
        score = 0.0;
        throw;
    }
}

void ThrowsLogicError(NetworkState&, const ModelParameters&) {
    throw std::logic_error("no fault found");
}

void RollsBackAllRows(NetworkState& net, const ModelParameters& params) {
    const auto weights = net.Weights;
    try {
        correct_weights(net, params);
    } catch (const FloatingPointFault&) {
        net.Weights = weights;
        throw;
    }
}

ModelCalls WithExposure(void (*exposure)(NetworkState&, const ModelParameters&, const TargetSlots&,
                                         int, UniformSource&)) {
    ModelCalls calls;
    calls.stimulusExposure = exposure;
    return calls;
}

ModelCalls WithTestTarget(void (*testTarget)(const NetworkState&, int, double&)) {
    ModelCalls calls;
    calls.testTarget = testTarget;
    return calls;
}

ModelCalls WithLearning(void (*learning)(NetworkState&, const ModelParameters&)) {
    ModelCalls calls;
    calls.correctWeights = learning;
    return calls;
}

struct BrokenCase {
    const char* name;
    FuzzCase (*make)();
    ModelCalls calls;
    const char* violation;
};

TEST(FaultProperty, CatchesBrokenCalls) {
    const BrokenCase broken[] = {
        {"swallowed fault", &SettlingOverflow, WithExposure(&SwallowsFault),
         "stimulus_exposure: completed, but the plain computation raised overflow"},
        {"non-finite stored", &SettlingOverflow, WithExposure(&StoresInfinity),
         "stimulus_exposure: raised overflow and stored NextActivation[1] = inf"},
        {"wrong kind", &SettlingOverflow, WithExposure(&WrongKind),
         "stimulus_exposure: raised invalid operation, but the plain computation raised "
         "overflow"},
        {"extra draw", &RandomPresentations, WithExposure(&ExtraDraw), "stimulus_exposure: took "},
        {"score written on fault", &PerfectCorrelation, WithTestTarget(&WritesScoreOnFault),
         "test_target: raised but wrote the score 0"},
        {"foreign exception", &QuietCase, WithLearning(&ThrowsLogicError),
         "correct_weights: raised no fault found instead of completing"},
        {"partial rows lost", &LateLearningOverflow, WithLearning(&RollsBackAllRows),
         "correct_weights: Weights[0][1] is 0, expected 0.01125"},
    };
    for (const BrokenCase& b : broken) {
        SCOPED_TRACE(b.name);
        EXPECT_THAT(CheckFaultProperty(b.make(), b.calls), HasSubstr(b.violation));
    }
}

TEST(FaultProperty, AnyBytesDecode) {
    // Truncated records, lone selectors and every selector class decode to a
    // case without reading past the end.
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {0xFF},
        {0, 0, 0, 1, 0x7F, 0x80, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0xFF, 0xC0, 1, 2},
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x28, 0x08, 0x00, 0x29, 0xA0, 0x40, 0x70},
    };
    for (const auto& input : inputs)
        EXPECT_EQ(CheckFaultProperty(input), "");
}

TEST(FaultProperty, SizedCasesChooseTheirUnitsAndSlots) {
    // Plan bit 3, then N - 3 and P - 1; a record addresses the last weight of
    // that size. Without the bit the same bytes are a classic case.
    const std::uint8_t classicPlan = 0;
    const std::uint8_t sizedPlan = kSizedPlan;
    for (const std::uint8_t plan : {classicPlan, sizedPlan}) {
        const int lastCell = CellCount(41) - 1;
        const std::vector<std::uint8_t> bytes = {0,
                                                 0,
                                                 0,
                                                 7,
                                                 0,
                                                 0,
                                                 0,
                                                 plan,
                                                 30,
                                                 0,
                                                 0,
                                                 1,
                                                 38,
                                                 7,
                                                 static_cast<std::uint8_t>(lastCell >> 8),
                                                 static_cast<std::uint8_t>(lastCell & 255),
                                                 0x08};  // infinity
        const FuzzCase c = DecodeFuzzCase(bytes);
        if (plan == sizedPlan) {
            EXPECT_EQ(c.net.Units(), 41);
            EXPECT_EQ(c.model.units, 41);
            EXPECT_EQ(c.slots.count(), 8);
            EXPECT_EQ(c.presentation, 1 + 30 % 8);
            EXPECT_EQ(c.net.Weights[40][40], std::numeric_limits<double>::infinity());
        } else {
            EXPECT_EQ(c.net.Units(), 40);
            EXPECT_EQ(c.slots.count(), 20);
            EXPECT_EQ(c.presentation, 1 + 30 % 20);
        }
        EXPECT_EQ(CheckFaultProperty(bytes), "");
    }
}

}  // namespace
}  // namespace kelvane::fuzz
