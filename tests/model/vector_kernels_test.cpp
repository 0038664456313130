// Every vector path of settling and learning against the scalar loops that define the
// arithmetic: the same bits in every value left behind, and the same fault where the
// scalar loop faults, on ordinary states and on states built to fault or to hit the
// corners of double arithmetic (signed zeros, subnormals, overflow late in a settling).

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/floating_point_fault.h"
#include "model/kernel_paths.h"
#include "model/learning.h"
#include "model/settling.h"
#include "tests/support/kernel_outcome.h"
#include "tests/support/same_bits.h"
#include "tests/support/default_parameters.h"

namespace kelvane {

// Test names and failure messages show the path by name.
inline void PrintTo(KernelPath path, std::ostream* os) { *os << KernelPathName(path); }

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using testing::Apply;
using testing::ExpectSameOutcome;
using testing::Outcome;
using testing::Presentation;
using testing::RandomPresentation;

std::string Case(double scale, int round) {
    return "scale " + std::to_string(scale) + " round " + std::to_string(round);
}

std::vector<KernelPath> VectorPaths() {
    std::vector<KernelPath> paths;
    for (KernelPath path : kAllKernelPaths)
        if (path != KernelPath::Scalar)
            paths.push_back(path);
    return paths;
}

class VectorKernels : public ::testing::TestWithParam<KernelPath> {
protected:
    void SetUp() override {
        if (!KernelPathAvailable(GetParam()))
            GTEST_SKIP() << KernelPathName(GetParam()) << " is not available on this processor";
    }

    Outcome SettleScalarOn(const Presentation& p) {
        return Apply(p.state, [&](NetworkState& net) { SettleScalar(net, p.input, kDefaultModel); });
    }
    Outcome SettleFastOn(const Presentation& p) {
        return Apply(p.state, [&](NetworkState& net) { SettleWith(GetParam(), net, p.input, kDefaultModel); });
    }
    void ExpectSameSettling(const Presentation& p, const std::string& what) {
        ExpectSameOutcome(SettleScalarOn(p), SettleFastOn(p), what);
    }
    void ExpectSameLearning(const NetworkState& state, const std::string& what) {
        const auto fast = [&](NetworkState& net) {
            CorrectWeightsWith(GetParam(), net, kDefaultModel);
        };
        const auto scalar = [&](NetworkState& net) { CorrectWeightsScalar(net, kDefaultModel); };
        ExpectSameOutcome(Apply(state, scalar), Apply(state, fast), what);
    }
};

TEST_P(VectorKernels, SettlingMatchesOnRandomStates) {
    std::mt19937_64 gen(20240611);
    // From weights that barely move the units to weights that overflow at once.
    const double scales[] = {1e-3, 0.1, 0.5, 1.0, 3.0, 1e3, 1e150, 1e300};
    for (double scale : scales)
        for (int round = 0; round < 25; ++round)
            ExpectSameSettling(RandomPresentation(gen, scale), Case(scale, round));
}

TEST_P(VectorKernels, LearningMatchesOnRandomStates) {
    std::mt19937_64 gen(7);
    const double scales[] = {1e-3, 0.5, 1.0, 1e3, 1e150, 1e300};
    for (double scale : scales) {
        for (int round = 0; round < 25; ++round) {
            Presentation p = RandomPresentation(gen, scale);
            for (int i = 0; i < kDefaultUnits; ++i)
                p.state.Activation[i] *= scale;  // make the changes of the same size
            ExpectSameLearning(p.state, Case(scale, round));
        }
    }
}

TEST_P(VectorKernels, SettlingMatchesWhenItFaultsLate) {
    // Growing weights overflow after some cycles, not in the first: the fault must stop
    // at the same cycle and unit. Also check that these cases really fault late.
    std::mt19937_64 gen(99);
    int lateFaults = 0;
    for (double scale = 1e20; scale < 1e300; scale *= 1e7) {
        for (int round = 0; round < 4; ++round) {
            Presentation p = RandomPresentation(gen, scale);
            const Outcome scalar = SettleScalarOn(p);
            if (scalar.fault && scalar.state.Activation != p.state.Activation)
                ++lateFaults;
            ExpectSameOutcome(scalar, SettleFastOn(p), "scale " + std::to_string(scale));
        }
    }
    EXPECT_GT(lateFaults, 0) << "no case faulted after its first cycle";
}

// States built by hand: each changes a few values of a quiet random state.
struct Corner {
    const char* name;
    void (*edit)(Presentation&);
};

const Corner kSettlingCorners[] = {
    {"NaN input",
     [](Presentation& p) {
         p.input[17] = kNaN;
     }},
    {"infinite input",
     [](Presentation& p) {
         p.input[0] = -kInf;
     }},
    {"infinite activation",
     [](Presentation& p) {
         p.state.Activation[39] = kInf;
     }},
    {"NaN weight",
     [](Presentation& p) {
         p.state.Weights[5][30] = kNaN;
     }},
    {"largest activation",
     [](Presentation& p) {
         p.state.Activation[8] = DBL_MAX;
     }},
    {"activation exactly 1 with a huge input",
     [](Presentation& p) {
         p.state.Activation[3] = 1.0;
         p.input[3] = DBL_MAX;
     }},
    {"negative zeros everywhere",
     [](Presentation& p) {
         p.state.Activation.fill(-0.0);
         p.input.fill(-0.0);
         for (auto& row : p.state.Weights)
             row.fill(-0.0);
     }},
    {"negative zero activations",
     [](Presentation& p) {
         for (int i = 0; i < kDefaultUnits; i += 3)
             p.state.Activation[i] = -0.0;
     }},
    {"subnormal values",
     [](Presentation& p) {
         for (int i = 0; i < kDefaultUnits; ++i) {
             p.state.Activation[i] *= 1e-300;
             p.input[i] *= 1e-310;
         }
     }},
    {"net input exactly zero",
     [](Presentation& p) {
         for (auto& row : p.state.Weights)
             row.fill(0.0);
         p.input.fill(0.0);
     }},
};

TEST_P(VectorKernels, SettlingMatchesInCorners) {
    std::mt19937_64 gen(3);
    for (const Corner& corner : kSettlingCorners) {
        Presentation p = RandomPresentation(gen, 0.5);
        corner.edit(p);
        ExpectSameSettling(p, corner.name);
    }
}

// Every change is finite, but row 23's new weight at column 30 passes the largest
// double: unit 23 is huge, its internal input is exactly 0 (the two largest weights
// cancel), and no unit listens to it, so only row 23 has large changes.
void OverflowInRow23(Presentation& p) {
    p.state.Activation.fill(0.0);
    p.state.Activation[5] = 0.5;
    p.state.Activation[23] = 1e300;
    p.state.Activation[30] = 1.0;
    p.state.Activation[31] = -1.0;
    for (auto& row : p.state.Weights)
        row[23] = 0.0;
    p.state.Weights[23][30] = DBL_MAX;
    p.state.Weights[23][31] = DBL_MAX;
}

const Corner kLearningCorners[] = {
    {"NaN activation",
     [](Presentation& p) {
         p.state.Activation[21] = kNaN;
     }},
    {"infinite weight",
     [](Presentation& p) {
         p.state.Weights[0][39] = -kInf;
     }},
    {"overflow while computing the changes",
     [](Presentation& p) {
         p.state.Activation[12] = 1e200;
     }},
    {"overflow while adding them, in a middle row",
     [](Presentation& p) {
         OverflowInRow23(p);
     }},
    {"an overflowing diagonal product is no fault",
     [](Presentation& p) {
         // Only unit 9 is active and nothing feeds it: its own change would be
         // 0.045 * 1e300 * 1e300, but the diagonal's change is zero by definition.
         p.state.Activation.fill(0.0);
         p.state.Activation[9] = 1e300;
         for (auto& row : p.state.Weights)
             row[9] = 0.0;
     }},
    {"negative zero weights and activations",
     [](Presentation& p) {
         for (int i = 0; i < kDefaultUnits; ++i) {
             p.state.Weights[i][i] = -0.0;
             p.state.Weights[i][(i + 1) % kDefaultUnits] = -0.0;
             if (i % 4 == 0)
                 p.state.Activation[i] = -0.0;
         }
     }},
    {"all activations zero",
     [](Presentation& p) {
         p.state.Activation.fill(0.0);
     }},
    {"subnormal activations",
     [](Presentation& p) {
         for (double& a : p.state.Activation)
             a *= 1e-310;
     }},
};

TEST_P(VectorKernels, LearningMatchesInCorners) {
    std::mt19937_64 gen(5);
    for (const Corner& corner : kLearningCorners) {
        Presentation p = RandomPresentation(gen, 0.5);
        corner.edit(p);
        ExpectSameLearning(p.state, corner.name);
    }
}

TEST_P(VectorKernels, LearningOverflowInAMiddleRowKeepsWhatWasWrittenBeforeIt) {
    // The partial write itself, not only its agreement with the scalar loop.
    std::mt19937_64 gen(11);
    Presentation p = RandomPresentation(gen, 0.5);
    OverflowInRow23(p);
    const NetworkState before = p.state;
    const Outcome fast =
        Apply(p.state, [&](NetworkState& net) { CorrectWeightsWith(GetParam(), net, kDefaultModel); });
    ASSERT_TRUE(fast.fault.has_value());
    EXPECT_EQ(*fast.fault, FaultKind::Overflow);
    EXPECT_NE(fast.state.Weights[22][23], before.Weights[22][23]);  // rows before: learned
    EXPECT_NE(fast.state.Weights[23][5], before.Weights[23][5]);    // the row, up to the fault
    EXPECT_EQ(fast.state.Weights[23][30], DBL_MAX);                 // the faulting weight
    EXPECT_EQ(fast.state.Weights[23][31], DBL_MAX);                 // the row after it
    EXPECT_EQ(fast.state.Weights[24], before.Weights[24]);          // rows after: untouched
}

INSTANTIATE_TEST_SUITE_P(, VectorKernels, ::testing::ValuesIn(VectorPaths()),
                         [](const auto& info) { return std::string(KernelPathName(info.param)); });

TEST(KernelPaths, ScalarAndSse2AreAlwaysAvailable) {
    EXPECT_TRUE(KernelPathAvailable(KernelPath::Scalar));
    EXPECT_TRUE(KernelPathAvailable(KernelPath::Sse2));
    EXPECT_TRUE(KernelPathAvailable(FastestKernelPath()));
}

TEST(KernelPaths, ScopedPathSwitchesTheDefaultKernelsAndRestoresThem) {
    const KernelPath fastest = FastestKernelPath();
    EXPECT_EQ(ActiveKernelPath(), fastest);
    {
        const ScopedKernelPath scalar(KernelPath::Scalar);
        EXPECT_EQ(ActiveKernelPath(), KernelPath::Scalar);
        {
            const ScopedKernelPath sse2(KernelPath::Sse2);
            EXPECT_EQ(ActiveKernelPath(), KernelPath::Sse2);
        }
        EXPECT_EQ(ActiveKernelPath(), KernelPath::Scalar);
    }
    EXPECT_EQ(ActiveKernelPath(), fastest);
}

TEST(KernelPaths, AnUnavailablePathIsRefused) {
    for (KernelPath path : kAllKernelPaths) {
        if (KernelPathAvailable(path))
            continue;
        NetworkState net;
        EXPECT_THROW({ const ScopedKernelPath scoped{path}; }, std::invalid_argument);
        EXPECT_THROW(SettleWith(path, net, UnitValues{}, kDefaultModel), std::invalid_argument);
        EXPECT_THROW(CorrectWeightsWith(path, net, kDefaultModel), std::invalid_argument);
    }
    EXPECT_THROW({ const ScopedKernelPath scoped{static_cast<KernelPath>(17)}; },
                 std::invalid_argument);
}

}  // namespace
}  // namespace kelvane
