// Runs of experiments other than the default must follow the model's rules with
// the constants replaced, to the bit, on every kernel path. The reference here is
// the plain reading of those rules: one operation after the other, the schedule
// spelt out as loops, the model's three calls taken from the one-operation-at-a-
// time reference model that the fault fuzzer also trusts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fuzz/reference_model.h"
#include "model/floating_point_fault.h"
#include "model/initialisation.h"
#include "model/kernel_paths.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_schedule.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

// What a run produced, however it ended.
struct Outcome {
    // Counts the networks drawn, the accepted one included. It is 0 when a fault comes before
    // block 0 has a score.
    int attempts = 0;
    std::vector<double> scores;  // block 0 (the preparation's), then every block run
    std::optional<FaultKind> fault;
    bool preparationFailed = false;
    // The network as the run left it, even halfway through a step that faulted. ExpectSame
    // compares it except after a failed preparation.
    NetworkState end;
};

// The run written out from its description.
Outcome ReferenceRun(const RunParameters& params, std::uint32_t seed) {
    const ModelParameters& model = params.model;
    const ScheduleParameters& schedule = params.schedule;
    Outcome out;
    const int units = model.units;
    NetworkState net(units);
    RandomSource random(seed);
    TargetSlots slots;
    // One flag for each presentation, indexed from 0, while the presentations themselves are
    // counted from 1.
    slots.flags.assign(static_cast<std::size_t>(schedule.presentations), 0);
    try {
        double score = 0.0;
        for (;;) {
            // The limit is checked before drawing: with a limit of 3, three networks are drawn and
            // tested, and the fourth pass gives up with the third still in place.
            if (out.attempts == schedule.maxAttempts) {
                out.preparationFailed = true;
                out.end = net;
                return out;
            }
            // The order of the draws is part of the result. Each unit takes its target value
            // first, if the target is drawn, and then its row of weights; 40 units take 40 x 41 =
            // 1,640 deviates. A given target takes none, which shifts every later number.
            for (int i = 0; i < units; ++i) {
                net.Activation[i] = 0.0;
                if (model.targetPattern.empty())
                    net.TargetPattern[i] = ClampUnit(NormalDeviate(0.0, model.deviateSd, random));
                else
                    net.TargetPattern[i] = model.targetPattern[i];
                for (int j = 0; j < units; ++j) {
                    net.Weights[i][j] = ClampUnit(NormalDeviate(0.0, model.deviateSd, random));
                    // The weight of a unit to itself is drawn and then set to zero. Skipping the
                    // draw would move the rest of the random stream.
                    if (j == i)
                        net.Weights[i][i] = 0.0;
                }
            }
            ++out.attempts;
            fuzz::ReferenceTestTarget(net, model, score);
            // The comparison is strict, so a score equal to the threshold is refused. The accepted
            // score becomes that of block 0.
            if (score < schedule.preparationThreshold)
                break;
        }
        out.scores.push_back(score);
        for (int block = 1; block <= schedule.blocks; ++block) {
            bool target = false;
            for (const BlockRange& range : schedule.targetBlocks)
                target = target || (block >= range.first && block <= range.last);
            for (auto& flag : slots.flags)
                flag = 0;
            if (target) {
                // Slots are drawn until enough different ones are marked, and a slot drawn twice
                // still uses up a random number. This ends only if the target presentations do not
                // exceed the presentations; at 7 of 7 it goes on until every slot is marked.
                int count = 0;
                while (count < schedule.targetPresentations) {
                    const auto p = random.nextBelow(static_cast<std::uint32_t>(schedule.presentations));
                    if (slots.flags[p] == 0) {
                        slots.flags[p] = 1;
                        ++count;
                    }
                }
            }
            // Learning follows each exposure at once, so every presentation meets the weights the
            // previous one left.
            for (int p = 1; p <= schedule.presentations; ++p) {
                fuzz::ReferenceStimulusExposure(net, model, slots, p, random);
                fuzz::ReferenceCorrectWeights(net, model);
            }
            fuzz::ReferenceTestTarget(net, model, score);
            out.scores.push_back(score);
        }
    } catch (const FloatingPointFault& fault) {
        // The scores pushed before the fault stay in the list, so its length tells in which block
        // the fault struck.
        out.fault = fault.kind();
        // A fault before any network was accepted leaves no count of attempts.
        if (out.scores.empty())
            out.attempts = 0;
    }
    // After a fault the network is copied as it stands, so the engine must stop at the same
    // operation with the same partial state.
    out.end = net;
    return out;
}

Outcome EngineRun(const RunParameters& params, std::uint32_t seed, KernelPath path) {
    // The chosen path is in force for as long as this object lives, so it has to outlast RunToEnd.
    const ScopedKernelPath scope(path);
    RunState state;
    RandomSource random;
    RunOutcome outcome;
    RunRecorder recorder(outcome, seed, params.schedule.blocks);
    // Faults and failed preparations arrive through the recorder's outcome rather than as
    // exceptions, so no try block is needed, in contrast to PerformRun.
    RunToEnd(state, params, random, seed, recorder);
    Outcome out;
    out.attempts = outcome.attempts;
    out.scores = outcome.scores;
    out.fault = outcome.fault;
    out.preparationFailed = outcome.preparationFailed;
    out.end = state.network;
    return out;
}

struct ExperimentCase {
    std::string name;
    RunParameters params;
    // The table never names seeds, so each of its cases runs with these three.
    std::vector<std::uint32_t> seeds{1, 2, 3};
};

// A fixed pattern that repeats every three units: 1, -0.5, then a value that falls slowly with the
// index. Unit index 2 gets 0.25 - 2/160 = 0.2375 and index 38 gets 0.0125, so with 40 units no
// value leaves the range -1 to 1.
std::vector<double> SomeTarget(int units = kDefaultUnits) {
    std::vector<double> target;
    for (int i = 0; i < units; ++i)
        target.push_back(i % 3 == 0 ? 1.0 : (i % 3 == 1 ? -0.5 : 0.25 - i / 160.0));
    return target;
}

std::vector<ExperimentCase> Cases() {
    std::vector<ExperimentCase> cases;
    auto add = [&](std::string name, auto change) {
        RunParameters params;
        // The short schedule is set before the case's own change, so a case can override any part
        // of it.
        params.schedule.blocks = 12;  // short schedules keep the reference quick
        params.schedule.targetBlocks = {{4, 6}, {11, 12}};
        params.schedule.chartFrom = 4;
        change(params);
        cases.push_back({std::move(name), params});
    };
    add("other rates", [](RunParameters& p) {
        p.model.activationRate = 0.2;
        p.model.learningRate = 0.09;
    });
    add("fewer cycles, three blanked units", [](RunParameters& p) {
        p.model.settlingCycles = 7;
        p.model.blankedUnits = 3;
    });
    add("most units blanked", [](RunParameters& p) { p.model.blankedUnits = 39; });
    add("a narrower draw", [](RunParameters& p) { p.model.deviateSd = 0.3; });
    // Every slot of a target block shows the target, so no random input is left in it and the slot
    // drawing runs to its longest. The range 9 to 9 is a block on its own.
    add("short blocks, every presentation the target", [](RunParameters& p) {
        p.schedule.presentations = 7;
        p.schedule.targetPresentations = 7;
        p.schedule.targetBlocks = {{3, 4}, {9, 9}};
    });
    // The blocks still count as target blocks but mark no slot, so they must use no random numbers
    // for slots.
    add("target blocks without target presentations", [](RunParameters& p) {
        p.schedule.targetPresentations = 0;
    });
    add("no learning", [](RunParameters& p) { p.model.learningRate = 0.0; });
    add("a given target", [](RunParameters& p) { p.model.targetPattern = SomeTarget(); });
    // The score is half the logarithm of (1 + r) / (1 - r). The double nearest to -1 gives about
    // -18.7, so no finite score is below -50 and all three attempts are used.
    add("a threshold no network meets", [](RunParameters& p) {
        p.schedule.preparationThreshold = -50.0;
        p.schedule.maxAttempts = 3;
    });
    // Seventeen leaves one unit over after whole vectors of 2, 4 or 8. The target must be made
    // with the same number of units as the network.
    add("seventeen units, four blanked, a given target", [](RunParameters& p) {
        p.model.units = 17;
        p.model.blankedUnits = 4;
        p.model.targetPattern = SomeTarget(17);
    });
    // Two blanked units correlate perfectly, so the test faults at once.
    add("the least network: three units", [](RunParameters& p) {
        p.model.units = 3;
        // Two points lie on a line, so r is 1 or -1 and the score would divide by zero or take the
        // logarithm of zero.
        p.model.blankedUnits = 2;
        p.schedule.preparationThreshold = 10.0;
    });
    add("a fast learner that overflows", [](RunParameters& p) {
        p.model.learningRate = 40.0;
        p.model.activationRate = 1.9;
    });
    return cases;
}

using testing::SameBits;

void ExpectSame(const Outcome& engine, const Outcome& reference, const std::string& where) {
    // A failed ASSERT leaves this helper, not the calling test. The lengths are compared before
    // the loop, which indexes both lists by the engine's length.
    ASSERT_EQ(engine.attempts, reference.attempts) << where;
    ASSERT_EQ(engine.preparationFailed, reference.preparationFailed) << where;
    ASSERT_EQ(engine.fault, reference.fault) << where;
    ASSERT_EQ(engine.scores.size(), reference.scores.size()) << where;
    for (std::size_t b = 0; b < engine.scores.size(); ++b) {
        // Bits are compared because ordinary equality takes 0.0 and -0.0 for the same value and a
        // NaN for different from itself.
        ASSERT_TRUE(SameBits(engine.scores[b], reference.scores[b]))
            << where << ", block " << b << ": " << engine.scores[b] << " vs " << reference.scores[b];
    }
    if (!engine.preparationFailed) {
        ASSERT_TRUE(SameBits(engine.end, reference.end)) << where << ": the network differs";
    }
}

TEST(ExperimentRuns, EqualThePlainReadingOfTheRulesOnEveryKernelPath) {
    bool sawFault = false;
    bool sawFailedPreparation = false;
    for (const ExperimentCase& c : Cases()) {
        for (const std::uint32_t seed : c.seeds) {
            // The reference uses no kernel path, so one run per seed serves as the yardstick for
            // all of them, the scalar path included.
            const Outcome reference = ReferenceRun(c.params, seed);
            sawFault = sawFault || reference.fault.has_value();
            sawFailedPreparation = sawFailedPreparation || reference.preparationFailed;
            for (const KernelPath path : kAllKernelPaths) {
                // Paths this processor lacks are passed over, so what the test covers depends on
                // the machine.
                if (!KernelPathAvailable(path))
                    continue;
                ExpectSame(EngineRun(c.params, seed, path), reference,
                           c.name + ", seed " + std::to_string(seed) + ", " +
                               std::string(KernelPathName(path)));
            }
        }
    }
    // The table must reach the ends it was written for.
    EXPECT_TRUE(sawFault);
    EXPECT_TRUE(sawFailedPreparation);
}

TEST(ExperimentRuns, AGivenTargetIsKeptAndOnlyTheWeightsAreDrawn) {
    RunParameters params;
    params.model.targetPattern = SomeTarget();
    params.schedule.blocks = 1;
    params.schedule.targetBlocks = {};
    params.schedule.chartFrom = 1;
    // Finite scores stay below about 18.7, so 100 takes the first network whatever its weights.
    params.schedule.preparationThreshold = 100.0;  // the first network is kept
    const Outcome run = EngineRun(params, 9, FastestKernelPath());
    for (int i = 0; i < kDefaultUnits; ++i)
        EXPECT_EQ(run.end.TargetPattern[i], params.model.targetPattern[i]) << "unit " << i + 1;

    // 1,600 deviates for the weights: the drawn target's 40 are not taken.
    NetworkState net;
    RandomSource random(9);
    InitialiseNetwork(net, params.model, random);
    RandomSource expected(9);
    for (int k = 0; k < kDefaultUnits * kDefaultUnits; ++k)
        NormalDeviate(0.0, 0.5, expected);
    // Equal next numbers mean that both streams stand at the same place. The 40 x 40 deviates
    // include the diagonal, which is drawn although it ends as zero.
    EXPECT_EQ(random.nextReal(), expected.nextReal());
}

TEST(ExperimentRuns, APreparationThatFindsNoNetworkSaysHowManyItDrew) {
    RunParameters params;
    params.schedule.preparationThreshold = -50.0;
    params.schedule.maxAttempts = 4;
    RunState state;
    RandomSource random;
    RunEvents view;
    try {
        // PerformRun lets the failed preparation out as an exception, which is how the message
        // reaches this test.
        PerformRun(state, params, random, 1, view);
        FAIL() << "the preparation accepted a network";
    } catch (const PreparationFailed& failure) {
        EXPECT_EQ(failure.attempts(), 4);
        EXPECT_EQ(failure.threshold(), -50.0);
        EXPECT_STREQ(failure.what(),
                     "No network met the preparation threshold: the target's score was not "
                     "below -50 in any of 4 networks drawn.");
    }
    // Block 0 is the preparation, so the state shows that no trial block was begun.
    EXPECT_EQ(state.trialBlock, 0);
}

}  // namespace
}  // namespace kelvane
