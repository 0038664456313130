// The vector paths keep a copy of the weights by sending unit from one presentation to
// the next, and learning writes both orders. Every way of writing the weights between
// two presentations must make them copy again, and a copy carried over many steps,
// or one a faulting learning step must undo, must leave what the scalar loops leave.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>

#include "model/kernel_paths.h"
#include "model/learning.h"
#include "model/settling.h"
#include "tests/support/kernel_outcome.h"

namespace kelvane {
namespace {

using testing::Apply;
using testing::ExpectSameOutcome;
using testing::Presentation;
using testing::RandomPresentation;

// One presentation: settling, then learning, both on `path`.
void Present(KernelPath path, NetworkState& net, const UnitValues& input,
             const ModelParameters& model) {
    SettleWith(path, net, input, model);
    CorrectWeightsWith(path, net, model);
}

// Something done to the network between two presentations; `other` is a second
// network of the same size with other weights, `path` the path under test.
struct Write {
    const char* name;
    std::function<void(NetworkState& net, NetworkState& other, KernelPath path,
                       const ModelParameters& model, const UnitValues& input)>
        apply;
};

const Write kWrites[] = {
    {"nothing", [](NetworkState&, NetworkState&, KernelPath, auto&, auto&) {}},
    {"one weight through its row",
     [](NetworkState& net, NetworkState&, KernelPath, auto&, auto&) { net.Weights[2][1] = 0.75; }},
    {"the last row filled",
     [](NetworkState& net, NetworkState&, KernelPath, auto&, auto&) {
         net.Weights[net.Units() - 1].fill(-0.5);
     }},
    {"a weight through data()",
     [](NetworkState& net, NetworkState&, KernelPath, auto&, auto&) { net.Weights.data()[1] = 2.0; }},
    {"every row through iteration",
     [](NetworkState& net, NetworkState&, KernelPath, auto&, auto&) {
         for (auto& row : net.Weights)
             row[0] = row[0] * 0.5;
     }},
    {"another network's weights assigned",
     [](NetworkState& net, NetworkState& other, KernelPath, auto&, auto&) {
         net.Weights = other.Weights;
     }},
    {"another network assigned whole",
     [](NetworkState& net, NetworkState& other, KernelPath, auto&, auto&) { net = other; }},
    {"weights swapped with another network's",
     [](NetworkState& net, NetworkState& other, KernelPath, auto&, auto&) {
         std::swap(net.Weights, other.Weights);
     }},
    {"networks swapped, after the other presented its own copy",
     [](NetworkState& net, NetworkState& other, KernelPath path, const ModelParameters& model,
        const UnitValues& input) {
         Present(path, other, input, model);
         std::swap(net, other);
     }},
    {"a presentation on the scalar path",
     [](NetworkState& net, NetworkState&, KernelPath, const ModelParameters& model,
        const UnitValues& input) { Present(KernelPath::Scalar, net, input, model); }},
    {"a presentation on another vector path",
     [](NetworkState& net, NetworkState&, KernelPath path, const ModelParameters& model,
        const UnitValues& input) {
         for (KernelPath another : {KernelPath::Sse2, KernelPath::Avx2, KernelPath::Avx512})
             if (another != path && KernelPathAvailable(another)) {
                 Present(another, net, input, model);
                 return;
             }
     }},
};

class WeightsBySender : public ::testing::TestWithParam<KernelPath> {
protected:
    void SetUp() override {
        if (!KernelPathAvailable(GetParam()))
            GTEST_SKIP() << KernelPathName(GetParam()) << " is not available on this processor";
    }
};

// Presents, writes, presents again: on the path under test and on the scalar path
// (which keeps no copy), from the same start, the networks must agree to the bit.
TEST_P(WeightsBySender, EveryWriteBetweenPresentationsIsSeen) {
    std::mt19937_64 gen(77);
    for (int units : {40, 41, 67}) {
        ModelParameters model;
        model.units = units;
        model.learningRate = 1.8 / units;
        const Presentation start = RandomPresentation(gen, 0.3, units);
        const Presentation second = RandomPresentation(gen, 0.3, units);
        for (const Write& write : kWrites) {
            const std::string what = std::to_string(units) + " units, " + write.name;
            auto sequence = [&](KernelPath path) {
                return [&, path](NetworkState& net) {
                    NetworkState other = second.state;
                    Present(path, net, start.input, model);
                    write.apply(net, other, path, model, second.input);
                    Present(path, net, start.input, model);
                    Present(path, net, second.input, model);
                };
            };
            // The scalar reference takes the scalar path for the write's presentations too:
            // every path gives the same bits, so the reference is the same either way.
            const auto scalar = Apply(start.state, sequence(KernelPath::Scalar));
            ASSERT_FALSE(scalar.fault.has_value()) << what << ": the presentations must not fault";
            ExpectSameOutcome(scalar, Apply(start.state, sequence(GetParam())), what);
        }
    }
}

// Many presentations with the copy carried throughout, at sizes that do and do not
// fill whole vectors and panels; then activations that make the next learning step
// overflow, which must be undone from the carried copy exactly as the scalar loop
// leaves it.
TEST_P(WeightsBySender, CarriedCopyGivesTheScalarBitsAndUndoesAFaultingStep) {
    std::mt19937_64 gen(5);
    for (int units : {3, 40, 67, 300}) {
        ModelParameters model;
        model.units = units;
        model.learningRate = 1.8 / units;
        const Presentation start = RandomPresentation(gen, 0.3, units);
        std::vector<UnitValues> inputs;
        for (int k = 0; k < 12; ++k)
            inputs.push_back(RandomPresentation(gen, 0.3, units).input);
        auto sequence = [&](KernelPath path) {
            return [&, path](NetworkState& net) {
                for (const UnitValues& input : inputs)
                    Present(path, net, input, model);
                // No weight is written here: the copy stays in step.
                net.Activation[units - 1] = 1e300;
                CorrectWeightsWith(path, net, model);
            };
        };
        const auto scalar = Apply(start.state, sequence(KernelPath::Scalar));
        ASSERT_TRUE(scalar.fault.has_value()) << units << " units: the last step must overflow";
        ExpectSameOutcome(scalar, Apply(start.state, sequence(GetParam())),
                          std::to_string(units) + " units");
    }
}

INSTANTIATE_TEST_SUITE_P(, WeightsBySender,
                         ::testing::Values(KernelPath::Sse2, KernelPath::Avx2, KernelPath::Avx512),
                         [](const auto& info) { return std::string(KernelPathName(info.param)); });

}  // namespace
}  // namespace kelvane
