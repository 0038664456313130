#pragma once
// Settling and learning compared between kernel paths: what a kernel leaves behind
// (the state and the fault it raised, if any), compared bit for bit, and the random
// presentations the comparisons start from.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>

#include "model/floating_point_fault.h"
#include "model/network_state.h"
#include "tests/support/same_bits.h"

namespace kelvane::testing {

inline std::string FirstDifference(const NetworkState& a, const NetworkState& b) {
    auto differs = [](double x, double y) {
        return !SameBits(x, y);
    };
    for (int i = 0; i < a.Units(); ++i) {
        if (differs(a.Activation[i], b.Activation[i]))
            return "Activation[" + std::to_string(i) + "]";
        if (differs(a.NextActivation[i], b.NextActivation[i]))
            return "NextActivation[" + std::to_string(i) + "]";
        for (int j = 0; j < a.Units(); ++j)
            if (differs(a.Weights[i][j], b.Weights[i][j]))
                return "Weights[" + std::to_string(i) + "][" + std::to_string(j) + "]";
    }
    return "TargetPattern or nothing";
}

struct Outcome {
    NetworkState state;
    std::optional<FaultKind> fault;
};

template <class Kernel>
Outcome Apply(NetworkState state, Kernel kernel) {
    Outcome out{std::move(state), std::nullopt};
    try {
        kernel(out.state);
    } catch (const FloatingPointFault& fault) {
        out.fault = fault.kind();
    }
    return out;
}

inline void ExpectSameOutcome(const Outcome& scalar, const Outcome& fast, const std::string& what) {
    EXPECT_EQ(scalar.fault.has_value(), fast.fault.has_value()) << what;
    if (scalar.fault && fast.fault) {
        EXPECT_EQ(FaultName(*scalar.fault), FaultName(*fast.fault)) << what;
    }
    EXPECT_TRUE(SameBits(scalar.state, fast.state))
        << what << ": first difference in " << FirstDifference(scalar.state, fast.state);
}

// A network and the external input of one presentation.
struct Presentation {
    NetworkState state;
    UnitValues input;

    explicit Presentation(int units = kDefaultUnits) : state(units), input(units) {}
};

// A random state with values of about `scale`, the diagonal left as drawn (the
// kernels must not rely on it being zero), and NextActivation holding leftovers.
inline Presentation RandomPresentation(std::mt19937_64& gen, double scale,
                                       int units = kDefaultUnits) {
    std::normal_distribution<double> normal(0.0, scale);
    Presentation p(units);
    for (int i = 0; i < units; ++i) {
        p.state.TargetPattern[i] = normal(gen);
        p.state.Activation[i] = normal(gen) / scale;  // activations stay of order 1
        p.state.NextActivation[i] = normal(gen);
        p.input[i] = normal(gen) / scale;
        for (int j = 0; j < units; ++j)
            p.state.Weights[i][j] = normal(gen);
    }
    return p;
}

}  // namespace kelvane::testing
