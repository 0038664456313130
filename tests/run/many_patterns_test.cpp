// Runs with several patterns, phases, the settled measure, the Hebbian rule and
// weight decay give, on every kernel path, the very bits of a plain loop-by-loop
// run written here from the model's rules; and one pattern declared through the
// tables runs exactly as the classic target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/accessibility_score.h"
#include "model/correctly_rounded_log.h"
#include "model/initialisation.h"
#include "model/kernel_paths.h"
#include "model/random_source.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

using testing::SameBits;

// What a run gives: the preparation's attempts, every block's scores (pattern
// after pattern) and the weights at the end.
struct PlainOutcome {
    int attempts = 0;
    // With P patterns, the score of pattern k after block b is at b x P + k, block 0 being the
    // preparation. Four patterns and 6 blocks give 7 x 4 = 28 scores.
    std::vector<double> scores;
    // Row by row, as Index lays them out, so that ProgramRun can fill its own list in the same
    // order.
    std::vector<double> weights;
};

// The run, one rule after the other, with nothing shared with the program but
// the random stream and its conversions.
class PlainRun {
public:
    // The number of units is read from m_, which therefore has to be declared before n_. An empty
    // pattern table becomes a single pattern made from the classic target, so the rest of the
    // class knows just one form.
    explicit PlainRun(const RunParameters& params) : p_(params), m_(params.model), n_(m_.units) {
        if (m_.patterns.empty()) {
            PatternDefinition target;
            target.values = m_.targetPattern;
            patterns_.push_back(target);
        } else {
            patterns_ = m_.patterns;
        }
        for (PatternDefinition& pattern : patterns_) {
            // A pattern without a list of its own blanks the first units, as many as the model's
            // blankedUnits.
            if (pattern.blanked.empty())
                for (int u = 0; u < m_.blankedUnits; ++u)
                    pattern.blanked.push_back(u);
            // The sums in Test run in the order of this list, and floating-point sums depend on
            // their order, so the units are put in ascending order whatever order they were
            // declared in.
            std::sort(pattern.blanked.begin(), pattern.blanked.end());
        }
        values_.assign(patterns_.size(), std::vector<double>(static_cast<std::size_t>(n_), 0.0));
        a_.assign(static_cast<std::size_t>(n_), 0.0);
        w_.assign(static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_), 0.0);
    }

    // Reseeding and Draw replace everything an earlier run left, so one object can run several
    // seeds. There is no limit on attempts: a threshold that no network meets would keep this from
    // returning.
    PlainOutcome Run(std::uint32_t seed) {
        random_.reseed(seed);
        PlainOutcome out;
        std::vector<int> preparation = p_.schedule.preparationPatterns;
        // Without a list, the preparation looks at pattern 0 alone.
        if (preparation.empty())
            preparation.push_back(0);
        for (;;) {
            Draw();
            ++out.attempts;
            bool accepted = true;
            // Every listed pattern is tested even after one has failed, and all of them must be
            // strictly below the threshold. Test draws no random numbers, so this does not touch
            // the stream.
            for (int k : preparation) {
                const double z = Test(k);
                accepted = accepted && z < p_.schedule.preparationThreshold;
            }
            if (accepted)
                break;
        }
        // Block 0 is scored for all patterns, not just those the preparation looked at. Testing
        // one again gives the same score, because Test leaves weights and activations unchanged.
        for (std::size_t k = 0; k < patterns_.size(); ++k)
            out.scores.push_back(Test(static_cast<int>(k)));

        for (const SchedulePhase& phase : Phases()) {
            // A phase with 0 presentations takes the schedule's number: the last phase of
            // GivenValues has 9.
            const int presentations =
                phase.presentations > 0 ? phase.presentations : p_.schedule.presentations;
            for (int b = 0; b < phase.blocks; ++b) {
                // -1: a random input.
                std::vector<int> slot(static_cast<std::size_t>(presentations), -1);
                // Patterns take their slots in the order they are listed, and a later one cannot
                // take a slot already filled. The patterns shown times their repeats must fit into
                // the presentations, or the search for a free slot never ends.
                for (int k : phase.show) {
                    int count = 0;
                    while (count < phase.times) {
                        const auto s = random_.nextBelow(static_cast<std::uint32_t>(presentations));
                        if (slot[s] == -1) {
                            slot[s] = k;
                            ++count;
                        }
                    }
                }
                for (int s = 0; s < presentations; ++s) {
                    // Random inputs are drawn when their turn comes, after all slots of the block
                    // are placed. Unlike weights and drawn patterns, they are not clamped.
                    std::vector<double> input(static_cast<std::size_t>(n_));
                    if (slot[static_cast<std::size_t>(s)] >= 0)
                        input =
                            values_[static_cast<std::size_t>(slot[static_cast<std::size_t>(s)])];
                    else
                        for (double& x : input)
                            x = NormalDeviate(0.0, m_.deviateSd, random_);
                    // Settling starts from the activations the previous presentation left; nothing
                    // resets them between presentations or blocks.
                    Settle(input);
                    Learn();
                }
                // Patterns the phase does not show are tested as well, so each block adds the same
                // number of scores.
                for (std::size_t k = 0; k < patterns_.size(); ++k)
                    out.scores.push_back(Test(static_cast<int>(k)));
            }
        }
        out.weights = w_;
        return out;
    }

private:
    double& W(int i, int j) { return w_[Index(i, j)]; }
    // The factors are widened before they are multiplied, so the product is formed in size_t. Row
    // i holds the weights into unit i.
    std::size_t Index(int i, int j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(n_) +
               static_cast<std::size_t>(j);
    }

    // The classic schedule as phases: the target blocks show the target.
    std::vector<SchedulePhase> Phases() const {
        if (!p_.schedule.phases.empty())
            return p_.schedule.phases;
        std::vector<SchedulePhase> phases;
        // Each block becomes a phase of its own, with the remaining fields at their defaults.
        // Blocks are numbered from 1, which is what isTargetBlock is asked about here.
        for (int b = 1; b <= p_.schedule.blocks; ++b) {
            SchedulePhase phase;
            if (p_.schedule.isTargetBlock(b)) {
                phase.show = {0};
                phase.times = p_.schedule.targetPresentations;
            }
            phases.push_back(phase);
        }
        return phases;
    }

    double Deviate() { return ClampUnit(NormalDeviate(0.0, m_.deviateSd, random_)); }

    // The order of the draws decides every later number: pattern 0 value by value between the rows
    // of weights, then the segments, then the other drawn patterns. This is why pattern 0 is
    // treated apart and the loop over the others starts at 1.
    void Draw() {
        const bool firstDrawn = patterns_[0].drawn();
        for (int i = 0; i < n_; ++i) {
            a_[static_cast<std::size_t>(i)] = 0.0;
            if (firstDrawn)
                values_[0][static_cast<std::size_t>(i)] = Deviate();
            for (int j = 0; j < n_; ++j) {
                // Self-connections are drawn and then cleared, so a row always takes as many
                // deviates as there are units.
                W(i, j) = Deviate();
                if (i == j)
                    W(i, j) = 0.0;
            }
        }
        std::vector<std::vector<double>> segments;
        // Every segment is drawn once in table order, whether or not a pattern uses it. Patterns
        // that name the same segment thus share exactly the same values.
        for (const SegmentDefinition& segment : m_.segments) {
            segments.emplace_back();
            for (int u = 0; u < segment.units; ++u)
                segments.back().push_back(Deviate());
        }
        for (std::size_t k = 1; k < patterns_.size(); ++k)
            if (patterns_[k].drawn())
                for (double& x : values_[k])
                    x = Deviate();
        // Given values and segments are put in place without further draws. AB1, with parts 0 and
        // 2, gets the 12 values of A1 followed by the 12 of B1; the lengths of the parts must add
        // up to the number of units.
        for (std::size_t k = 0; k < patterns_.size(); ++k) {
            if (!patterns_[k].values.empty())
                values_[k] = patterns_[k].values;
            if (patterns_[k].parts.empty())
                continue;
            values_[k].clear();
            for (int s : patterns_[k].parts)
                for (double x : segments[static_cast<std::size_t>(s)])
                    values_[k].push_back(x);
        }
    }

    void Settle(const std::vector<double>& input) {
        const double rate = m_.activationRate;
        for (int c = 0; c < m_.settlingCycles; ++c) {
            // The new activations go into a copy, so each unit sees the others as they were at the
            // start of the cycle. Updating in place would make the result depend on the order of
            // the units.
            std::vector<double> next = a_;
            for (int i = 0; i < n_; ++i) {
                // The sum runs from unit 0 upwards, one addition at a time, and the input is added
                // last. Another grouping could change the last bits.
                double sum = 0.0;
                for (int j = 0; j < n_; ++j)
                    sum = sum + a_[static_cast<std::size_t>(j)] * W(i, j);
                const double net = sum + input[static_cast<std::size_t>(i)];
                const double a = a_[static_cast<std::size_t>(i)];
                // The change shrinks as the activation nears 1 or -1, and the second product pulls
                // it back to zero. With rate 0.1, net 0.5 and activation 0.2 it is 0.1 x 0.5 x 0.8
                // - 0.1 x 0.2 = 0.02.
                const double change = net > 0.0 ? rate * net * (1.0 - a) - rate * a
                                                : rate * net * (a + 1.0) - rate * a;
                next[static_cast<std::size_t>(i)] = next[static_cast<std::size_t>(i)] + change;
            }
            a_ = next;
        }
    }

    void Learn() {
        // The changes are gathered first and added at the end, because the delta rule and the
        // decay read weights that must still be those from before this step.
        std::vector<double> change(w_.size(), 0.0);
        for (int i = 0; i < n_; ++i) {
            // This is the Hebbian factor; the delta rule replaces it below.
            double factor = m_.learningRate * a_[static_cast<std::size_t>(i)];
            if (m_.learningRule == LearningRule::delta) {
                // The delta rule compares a unit's activation with what the other units alone send
                // it, leaving out the outside input. With rate 0.1, activation 0.5, h 0.2 and a
                // sender at 0.4, the weight gains 0.1 x 0.3 x 0.4 = 0.012.
                double h = 0.0;
                for (int j = 0; j < n_; ++j)
                    h = h + a_[static_cast<std::size_t>(j)] * W(i, j);
                factor = m_.learningRate * (a_[static_cast<std::size_t>(i)] - h);
            }
            for (int k = 0; k < n_; ++k) {
                // The diagonal keeps a change of zero, so no unit comes to excite itself.
                if (k == i)
                    continue;
                double d = factor * a_[static_cast<std::size_t>(k)];
                if (m_.weightDecay > 0.0)
                    d = d - m_.weightDecay * W(i, k);
                change[Index(i, k)] = d;
            }
        }
        for (std::size_t x = 0; x < w_.size(); ++x)
            w_[x] = w_[x] + change[x];
    }

    double Test(int k) {
        const std::vector<double>& x = values_[static_cast<std::size_t>(k)];
        const std::vector<int>& blanked = patterns_[static_cast<std::size_t>(k)].blanked;
        // The blanked units are silenced in a copy. The full pattern is still needed below as the
        // answer to compare with.
        std::vector<double> probe = x;
        for (int b : blanked)
            probe[static_cast<std::size_t>(b)] = 0.0;
        std::vector<double> y;
        // Completion is a single pass through the weights: it gives the raw sums into the blanked
        // units and ignores the current activations.
        if (m_.testMeasure == TestMeasure::completion) {
            for (int i : blanked) {
                double sum = 0.0;
                for (int n = 0; n < n_; ++n)
                    sum = sum + probe[static_cast<std::size_t>(n)] * W(i, n);
                y.push_back(sum);
            }
        } else {
            // The settled measure borrows a_ for its own settling from rest and then puts it back.
            // Without that, each test would change where the next block starts.
            const std::vector<double> kept = a_;
            std::fill(a_.begin(), a_.end(), 0.0);
            Settle(probe);
            for (int i : blanked)
                y.push_back(a_[static_cast<std::size_t>(i)]);
            a_ = kept;
        }
        const double m = static_cast<double>(blanked.size());
        double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
        for (std::size_t j = 0; j < blanked.size(); ++j) {
            // The true value comes from the whole pattern, since the probe is zero at each blanked
            // unit. The responses were stored in list order, so j matches both.
            const double xv = x[static_cast<std::size_t>(blanked[j])];
            sx = sx + xv;
            sy = sy + y[j];
            sxx = sxx + xv * xv;
            syy = syy + y[j] * y[j];
            sxy = sxy + xv * y[j];
        }
        const double mx = sx / m;
        const double my = sy / m;
        // The parentheses fix the order of the multiplications, which decides how the result is
        // rounded.
        sxx = sxx - (m * mx) * mx;
        syy = syy - (m * my) * my;
        sxy = sxy - (m * mx) * my;
        // If the pattern or the response does not vary over the blanked units, the correlation
        // counts as 0 and the score is half of ln 1, also 0.
        double r = 0.0;
        if (sxx != 0.0 && syy != 0.0)
            r = sxy / (std::sqrt(sxx) * std::sqrt(syy));
        // A correlation of 0.5 gives half of ln 3, about 0.549. At 1 or -1 there is no finite
        // score.
        return CorrectlyRoundedLog((1.0 + r) / (1.0 - r)) / 2.0;
    }

    RunParameters p_;
    ModelParameters m_;
    int n_;
    std::vector<PatternDefinition> patterns_;
    std::vector<std::vector<double>> values_;
    std::vector<double> a_;
    std::vector<double> w_;
    RandomSource random_;
};

// The program's run on the active kernel path.
PlainOutcome ProgramRun(const RunParameters& params, std::uint32_t seed) {
    RunState state;
    RandomSource random;
    RunOutcome outcome;
    // The recorder is given totalBlocks rather than the schedule's blocks, because in most cases
    // here the length comes from the phases.
    RunRecorder recorder(outcome, seed, params.schedule.totalBlocks());
    const RunEnding ending = RunToEnd(state, params, random, seed, recorder);
    // The plain run has no notion of a fault, so the comparison makes sense only for runs that
    // reach their end. The message says where one stopped.
    EXPECT_EQ(ending.how, RunEnd::completed)
        << "block " << ending.block << ", presentation " << ending.presentation << ": "
        << FaultName(ending.fault);
    PlainOutcome out;
    out.attempts = outcome.attempts;
    out.scores = outcome.scores;
    for (int i = 0; i < state.network.Units(); ++i)
        for (int j = 0; j < state.network.Units(); ++j)
            out.weights.push_back(state.network.Weights[i][j]);
    return out;
}

// Units 0-based from..to, both included.
std::vector<int> Units(int from, int to) {
    std::vector<int> units;
    for (int u = from; u <= to; ++u)
        units.push_back(u);
    return units;
}

PatternDefinition Parts(const std::string& name, std::vector<int> parts, std::vector<int> blanked) {
    PatternDefinition p;
    p.name = name;
    p.parts = std::move(parts);
    p.blanked = std::move(blanked);
    return p;
}

// With neither values nor parts, the pattern's values come from the random stream.
PatternDefinition Drawn(const std::string& name, std::vector<int> blanked = {}) {
    PatternDefinition p;
    p.name = name;
    p.blanked = std::move(blanked);
    return p;
}

PatternDefinition Given(const std::string& name, int units, double phase) {
    PatternDefinition p;
    p.name = name;
    // A sine keeps the values between -1 and 1 and lets the phase tell the patterns apart, without
    // using the random stream.
    for (int u = 0; u < units; ++u)
        p.values.push_back(std::sin(phase + 0.7 * u));
    return p;
}

// The repeats count for each pattern shown, so two patterns shown twice fill 4 presentations.
SchedulePhase Phase(int blocks, int presentations, std::vector<int> show, int times) {
    SchedulePhase phase;
    phase.blocks = blocks;
    phase.presentations = presentations;
    phase.show = std::move(show);
    phase.times = times;
    return phase;
}

// A small network whose preparation takes the first draw.
RunParameters Small(int units) {
    RunParameters params;
    params.model.units = units;
    // The spread shrinks as the network grows, so that units times its square stays at 40 x 0.25 =
    // 10. For 24 units it is about 0.645, and the learning rate is 1.8 / 24 = 0.075.
    params.model.deviateSd = 0.5 * std::sqrt(40.0 / units);
    params.model.learningRate = 1.8 / units;
    // Any finite score short of the largest double passes, so the first network is kept unless a
    // case sets its own threshold.
    params.schedule.preparationThreshold = std::numeric_limits<double>::max();
    return params;
}

// Two lists sharing their A segments: AB1, AB2 studied, then AC1, AC2; the
// second half of each blanked.
RunParameters TwoLists() {
    RunParameters params = Small(24);
    params.model.segments = {{"A1", 12}, {"A2", 12}, {"B1", 12},
                             {"B2", 12}, {"C1", 12}, {"C2", 12}};
    const std::vector<int> second = Units(12, 23);
    // The parts are indices into the segment table: 0 and 1 are the A segments, 2 and 3 the B
    // segments, 4 and 5 the C segments.
    params.model.patterns = {Parts("AB1", {0, 2}, second), Parts("AB2", {1, 3}, second),
                             Parts("AC1", {0, 4}, second), Parts("AC2", {1, 5}, second)};
    params.schedule.phases = {Phase(3, 10, {0, 1}, 2), Phase(3, 10, {2, 3}, 2)};
    return params;
}

RunParameters GivenValues() {
    RunParameters params = Small(12);
    params.model.patterns = {Given("one", 12, 0.0), Given("two", 12, 1.0), Given("three", 12, 2.0)};
    params.model.patterns[1].blanked = {2, 5, 7, 11};
    // The phases show patterns against table order, show none at all, and fall back on the
    // schedule's number of presentations.
    params.schedule.phases = {Phase(2, 8, {2, 0}, 1), Phase(1, 6, {}, 1), Phase(2, 0, {1}, 3)};
    params.schedule.presentations = 9;
    return params;
}

RunParameters Settled() {
    RunParameters params = Small(16);
    params.model.testMeasure = TestMeasure::settled;
    params.model.settlingCycles = 20;
    // The first pattern blanks the model's default units and the second the upper half, so the two
    // tests read different units.
    params.model.patterns = {Drawn("first"), Drawn("second", Units(8, 15))};
    params.schedule.phases = {Phase(4, 10, {0, 1}, 2)};
    return params;
}

RunParameters Hebbian(double decay) {
    RunParameters params = Small(20);
    params.model.learningRule = LearningRule::hebbian;
    // Small enough that the growing weights do not overflow within the run.
    params.model.deviateSd = 0.2;
    // Overrides the 1.8 / 20 = 0.09 set by Small.
    params.model.learningRate = 0.005;
    params.model.weightDecay = decay;
    params.model.patterns = {Drawn("p1"), Drawn("p2"), Drawn("p3")};
    params.schedule.phases = {Phase(3, 10, {0, 1, 2}, 1)};
    return params;
}

RunParameters DeltaWithDecay() {
    RunParameters params = TwoLists();
    params.model.weightDecay = 0.002;
    return params;
}

// A preparation over two patterns with a threshold that refuses some networks.
RunParameters PreparationOverTwo() {
    RunParameters params = Small(20);
    params.model.patterns = {Drawn("p1"), Given("given", 20, 0.5), Drawn("p3")};
    params.schedule.preparationThreshold = 0.0;
    // The order differs from the table's and leaves out pattern 1, whose score therefore has no
    // say in which network is accepted.
    params.schedule.preparationPatterns = {2, 0};
    params.schedule.phases = {Phase(2, 12, {1}, 4)};
    return params;
}

RunParameters ManyTimes() {
    RunParameters params = Small(16);
    params.model.patterns = {Drawn("p1"), Drawn("p2"), Drawn("p3")};
    // Three patterns shown three times take 9 of 12 slots and leave 3 random inputs; the second
    // phase fills all 12 with one pattern.
    params.schedule.phases = {Phase(3, 12, {2, 0, 1}, 3), Phase(1, 12, {1}, 12)};
    return params;
}

struct PlainCase {
    const char* name;
    // The pointer takes no arguments, so cases that need one, such as the decay, are wrapped in
    // lambdas without captures, which convert to it.
    RunParameters (*params)();
};

const PlainCase kPlainCases[] = {
    {"two_lists_sharing_segments", TwoLists},
    {"given_values", GivenValues},
    {"settled_measure", Settled},
    {"hebbian_rule",
     [] {
         return Hebbian(0.0);
     }},
    {"hebbian_rule_with_decay",
     [] {
         return Hebbian(0.01);
     }},
    {"delta_rule_with_decay", DeltaWithDecay},
    {"preparation_over_two_patterns", PreparationOverTwo},
    {"phase_showing_each_pattern_three_times", ManyTimes},
};

class PlainRunComparison : public ::testing::TestWithParam<std::tuple<PlainCase, KernelPath>> {};

TEST_P(PlainRunComparison, GivesThePlainRunsBits) {
    const auto& [plainCase, path] = GetParam();
    // A path the processor lacks is reported as skipped, so it cannot pass for one that was
    // compared.
    if (!KernelPathAvailable(path))
        GTEST_SKIP() << KernelPathName(path) << " is not available on this processor";
    const RunParameters params = plainCase.params();
    const ScopedKernelPath scope(path);
    // RefusingPreparationDrawsAgain uses the same three seeds, and what it shows holds for this
    // test as long as both lists agree.
    for (std::uint32_t seed : {1u, 77u, 2024u}) {
        const PlainOutcome plain = PlainRun(params).Run(seed);
        const PlainOutcome program = ProgramRun(params, seed);
        EXPECT_EQ(program.attempts, plain.attempts) << "seed " << seed;
        EXPECT_TRUE(SameBits(program.scores, plain.scores)) << "seed " << seed;
        EXPECT_TRUE(SameBits(program.weights, plain.weights)) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(, PlainRunComparison,
                         ::testing::Combine(::testing::ValuesIn(kPlainCases),
                                            ::testing::ValuesIn(kAllKernelPaths)),
                         [](const auto& info) {
                             // The name joins case and path with an underscore, because test names
                             // may hold only letters, digits and underscores. The case names
                             // follow the same rule.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(KernelPathName(std::get<1>(info.param)));
                         });

TEST(ManyPatterns, RefusingPreparationDrawsAgain) {
    // The case above must exercise a refused network, or it proves less than it says.
    int most = 0;
    for (std::uint32_t seed : {1u, 77u, 2024u})
        most = std::max(most, PlainRun(PreparationOverTwo()).Run(seed).attempts);
    EXPECT_GT(most, 1);
}

// The classic experiment with its target declared as a pattern and its
// schedule as phases.
RunParameters ClassicThroughTables() {
    RunParameters params = kDefaultRun;
    params.model.patterns = {Drawn("target")};
    // 25 + 5 + 25 + 2 = 57 blocks, with the target in blocks 26 to 30 and 56 to 57. Zero
    // presentations take over the schedule's own number.
    params.schedule.phases = {Phase(25, 0, {}, 1), Phase(5, 0, {0}, 10), Phase(25, 0, {}, 1),
                              Phase(2, 0, {0}, 10)};
    return params;
}

TEST(ManyPatterns, OnePatternThroughTheTablesRunsAsTheClassicTarget) {
    for (std::uint32_t seed : {3u, 41u, 900u}) {
        RunState classicState;
        RunState tableState;
        RandomSource random;
        RunOutcome classic;
        RunOutcome tables;
        RunRecorder classicRecorder(classic, seed, 57, KeptNetworks::activationsAndWeights);
        RunRecorder tableRecorder(tables, seed, 57, KeptNetworks::activationsAndWeights);
        // Both runs use the same random source in turn; each is given the seed, so the second does
        // not carry on from where the first stopped.
        RunToEnd(classicState, kDefaultRun, random, seed, classicRecorder);
        RunToEnd(tableState, ClassicThroughTables(), random, seed, tableRecorder);
        EXPECT_EQ(tables.attempts, classic.attempts);
        EXPECT_TRUE(SameBits(tables.scores, classic.scores)) << "seed " << seed;
        EXPECT_TRUE(SameBits(tables.target, classic.target)) << "seed " << seed;
        EXPECT_TRUE(SameBits(tableState.network, classicState.network)) << "seed " << seed;
        EXPECT_EQ(tables.status(), classic.status());
    }
}

TEST(ManyPatterns, SettledTestLeavesTheNetworkAsItWas) {
    RunParameters params = Settled();
    RunState state;
    RandomSource random;
    RunEvents unseen;
    PrepareRun(state, params, random, 5, unseen);
    // RunTrialBlock works on the block named in the state, which is set by hand because no
    // schedule loop runs here. One block of learning leaves activations that are not zero, so a
    // test that failed to restore them would show.
    state.trialBlock = 1;
    RunTrialBlock(state, params, random, unseen);
    const NetworkState before = state.network;
    double score = 0.0;
    TestPattern(state.network, state.patterns.pattern(1), state.patterns.blanked(1), params.model,
                score);
    EXPECT_TRUE(SameBits(state.network, before));
    // The block's own test of pattern 1 was the last to set this score, so testing again on the
    // untouched network must give the same bits.
    EXPECT_TRUE(SameBits(score, state.scores[1]));
}

}  // namespace
}  // namespace kelvane
