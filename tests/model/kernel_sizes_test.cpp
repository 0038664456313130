// Every vector path against the scalar loops at network sizes that do and do not fill
// whole vectors (the last vector's extra lanes must never reach a real unit's sum):
// random sizes in 3..300 and the edges 3, 7, 40, 41, 64, 1000 and 2048, on random,
// extreme and faulting states. (Whole seeded runs at several sizes: tests/run.)

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/kernel_paths.h"
#include "model/learning.h"
#include "model/settling.h"
#include "tests/support/kernel_outcome.h"

namespace kelvane {

inline void PrintTo(KernelPath path, std::ostream* os) { *os << KernelPathName(path); }

namespace {

using testing::Apply;
using testing::ExpectSameOutcome;
using testing::Presentation;
using testing::RandomPresentation;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The large sizes cost most (a copy of a state at 2,048 units is 64 MB with its
// workspace), so they take every case once and the small ones carry the variety.
std::vector<int> Sizes() {
    std::vector<int> sizes{3, 7, 40, 41, 64, 1000, 2048};
    std::mt19937 gen(404);
    std::uniform_int_distribution<int> size(3, 300);
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kRandomSizes = 4;  // the sanitizer build runs many times slower
#else
    constexpr int kRandomSizes = 12;
#endif
    for (int k = 0; k < kRandomSizes; ++k)
        sizes.push_back(size(gen));
    return sizes;
}

bool Large(int units) { return units > 300; }

// Large networks settle a few cycles only: the comparison is the same, and the
// scalar loop stays quick.
ModelParameters ModelFor(int units) {
    ModelParameters model;
    model.units = units;
    if (Large(units))
        model.settlingCycles = 3;
    return model;
}

// Edits of a quiet random state of any size: each puts its extreme value at the
// last unit (in the last, partly filled vector) or spreads it over every unit.
struct SizedCorner {
    const char* name;
    void (*edit)(Presentation&, int units);
    bool atLargeSizes = false;
};

const SizedCorner kCorners[] = {
    {"NaN input at the last unit", [](Presentation& p, int n) { p.input[n - 1] = kNaN; }, true},
    {"infinite activation at the last unit",
     [](Presentation& p, int n) { p.state.Activation[n - 1] = kInf; }},
    {"largest activation at the first unit",
     [](Presentation& p, int) { p.state.Activation[0] = DBL_MAX; }},
    {"huge weights in the last row",
     [](Presentation& p, int n) { p.state.Weights[n - 1].fill(DBL_MAX / 2); }},
    {"NaN weight from the last unit",
     [](Presentation& p, int n) { p.state.Weights[0][n - 1] = kNaN; }},
    {"negative zeros everywhere",
     [](Presentation& p, int) {
         p.state.Activation.fill(-0.0);
         p.input.fill(-0.0);
         for (auto& row : p.state.Weights)
             row.fill(-0.0);
     }},
    {"subnormal values",
     [](Presentation& p, int n) {
         for (int i = 0; i < n; ++i) {
             p.state.Activation[i] *= 1e-300;
             p.input[i] *= 1e-310;
         }
     }},
    {"activation overflowing in the last row's learning",
     [](Presentation& p, int n) { p.state.Activation[n - 1] = 1e300; }, true},
};

class KernelSizes : public ::testing::TestWithParam<KernelPath> {
protected:
    void SetUp() override {
        if (!KernelPathAvailable(GetParam()))
            GTEST_SKIP() << KernelPathName(GetParam()) << " is not available on this processor";
    }

    void ExpectSameSettling(const Presentation& p, const ModelParameters& model,
                            const std::string& what) {
        const auto scalar = [&](NetworkState& net) { SettleScalar(net, p.input, model); };
        const auto fast = [&](NetworkState& net) { SettleWith(GetParam(), net, p.input, model); };
        ExpectSameOutcome(Apply(p.state, scalar), Apply(p.state, fast), what);
    }

    void ExpectSameLearning(const NetworkState& state, const ModelParameters& model,
                            const std::string& what) {
        const auto scalar = [&](NetworkState& net) { CorrectWeightsScalar(net, model); };
        const auto fast = [&](NetworkState& net) { CorrectWeightsWith(GetParam(), net, model); };
        ExpectSameOutcome(Apply(state, scalar), Apply(state, fast), what);
    }
};

TEST_P(KernelSizes, SettlingAndLearningMatchOnRandomAndFaultingStates) {
    std::mt19937_64 gen(2048);
    // Ordinary weights, and weights that overflow at once or after a few cycles.
    const double scales[] = {0.5, 3.0, 1e150, 1e300};
    for (int units : Sizes()) {
        const ModelParameters model = ModelFor(units);
        for (double scale : scales) {
            if (Large(units) && scale != 1e150)
                continue;
            const std::string what = std::to_string(units) + " units, scale " + std::to_string(scale);
            Presentation p = RandomPresentation(gen, scale, units);
            ExpectSameSettling(p, model, what);
            for (int i = 0; i < units; ++i)
                p.state.Activation[i] *= scale;  // changes of the weights' size
            ExpectSameLearning(p.state, model, what);
        }
    }
}

TEST_P(KernelSizes, SettlingAndLearningMatchInCorners) {
    std::mt19937_64 gen(17);
    for (int units : Sizes()) {
        const ModelParameters model = ModelFor(units);
        for (const SizedCorner& corner : kCorners) {
            if (Large(units) && !corner.atLargeSizes)
                continue;
            const std::string what = std::to_string(units) + " units, " + corner.name;
            Presentation p = RandomPresentation(gen, 0.5, units);
            corner.edit(p, units);
            ExpectSameSettling(p, model, what);
            ExpectSameLearning(p.state, model, what);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, KernelSizes,
                         ::testing::Values(KernelPath::Sse2, KernelPath::Avx2, KernelPath::Avx512),
                         [](const auto& info) { return std::string(KernelPathName(info.param)); });

}  // namespace
}  // namespace kelvane
