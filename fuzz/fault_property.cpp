/*
 * Runs each model call beside a plain reference computation from the same starting state and
 * describes the first disagreement. PropertyChecker keeps one state that the calls under test
 * change in turn. Each check copies it, runs both sides through Run, which turns exceptions into
 * an Outcome, then compares the endings, looks for non-finite values and compares bits. Two
 * CaseSource objects built from the same case feed the two sides and advance together over the
 * presentations. An empty string means agreement, and the first non-empty one ends the run.
 */
#include "fuzz/fault_property.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "fuzz/reference_model.h"
#include "model/floating_point_fault.h"
#include "model/random_source.h"

namespace kelvane::fuzz {

namespace {

// The case's scripted draws first, then a generator seeded from the case.
// Counts every draw, so that two sources can be compared.
class CaseSource final : public UniformSource {
public:
    // Keeps a pointer to the case's draws, so the case must outlive the source. The fallback's
    // seed has bits flipped, so it does not repeat the stream DecodeFuzzCase drew the network
    // from.
    explicit CaseSource(const FuzzCase& fuzzCase)
        : draws_(&fuzzCase.draws), fallback_(fuzzCase.seed ^ 0x9E3779B9u) {}

    // With two scripted draws, the third call is the first to reach the fallback, and taken_ is
    // then 3.
    double nextReal() override {
        ++taken_;
        if (next_ < draws_->size())
            return (*draws_)[next_++];
        return fallback_.nextReal();
    }
    // Integer draws bypass the scripted values and leave next_ where it is, but they still count
    // as taken.
    std::uint32_t nextBelow(std::uint32_t n) override {
        ++taken_;
        return fallback_.nextBelow(n);
    }
    // Moving next_ to the end drops any scripted draws left over, so that what follows depends on
    // the new seed alone. The count of draws taken carries on.
    void reseed(std::uint32_t seed) override {
        next_ = draws_->size();
        fallback_.reseed(seed);
    }
    std::size_t taken() const { return taken_; }

private:
    const std::vector<double>* draws_;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
    RandomSource fallback_;
};

// How one call ended.
struct Outcome {
    std::optional<FaultKind> fault;    // set when it raised FloatingPointFault
    std::optional<std::string> other;  // set when it raised anything else
};

// Sets at most one field of the outcome; both empty means the call returned normally. Handlers are
// tried in order, so the one for FloatingPointFault stands first to keep the fault's kind.
Outcome Run(const std::function<void()>& call) {
    Outcome outcome;
    try {
        call();
    } catch (const FloatingPointFault& fault) {
        outcome.fault = fault.kind();
    } catch (const std::exception& e) {
        outcome.other = e.what();
    } catch (...) {
        outcome.other = "an exception of unknown type";
    }
    return outcome;
}

std::string Text(double v) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so two values that differ by one bit still print differently. It adds
    // no terminator, hence the string built from the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string Text(const Outcome& outcome) {
    if (outcome.other)
        return "raised " + *outcome.other;
    if (outcome.fault)
        return "raised " + std::string(FaultName(*outcome.fault));
    return "completed";
}

// Where a value lives in the state, named only when a message needs it: the
// checks visit all 1,760 values after every call, and naming each would cost
// more than the calls themselves.
struct Place {
    const char* field;
    // A negative index is left out of the name: {"Weights", 2, 5} gives Weights[2][5],
    // {"Activation", 7} gives Activation[7], and a field alone gives just its text.
    int i = -1;
    int j = -1;

    std::string name() const {
        std::string text = field;
        for (const int index : {i, j}) {
            if (index >= 0) {
                text += '[';
                text += std::to_string(index);
                text += ']';
            }
        }
        return text;
    }
};

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself when sign and payload match,
// both of which the property needs.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The first value whose bits differ between two states, described; empty when
// the states are identical.
std::string FirstDifference(const NetworkState& actual, const NetworkState& expected) {
    const auto differs = [](const Place& place, double a, double e) {
        return SameBits(a, e) ? std::string()
                              : place.name() + " is " + Text(a) + ", expected " + Text(e);
    };
    const std::pair<const char*, const UnitValues NetworkState::*> vectors[] = {
        {"TargetPattern", &NetworkState::TargetPattern},
        {"Activation", &NetworkState::Activation},
        {"NextActivation", &NetworkState::NextActivation},
    };
    // The expected state's size bounds the loops over both states, so the two must have the same
    // number of units.
    const int units = expected.Units();
    for (const auto& [field, member] : vectors)
        for (int i = 0; i < units; ++i)
            if (auto d = differs({field, i}, (actual.*member)[i], (expected.*member)[i]);
                !d.empty())
                return d;
    for (int i = 0; i < units; ++i)
        for (int j = 0; j < units; ++j)
            if (auto d = differs({"Weights", i, j}, actual.Weights[i][j], expected.Weights[i][j]);
                !d.empty())
                return d;
    return {};
}

// Compares the real call's ending with the plain computation's.
std::string CompareOutcomes(const char* call, const Outcome& actual, const Outcome& expected) {
    if (actual.other)
        return std::string(call) + ": " + Text(actual) + " instead of completing or raising a " +
               "floating point fault";
    // Comparing the optionals covers a fault on one side only as well as two faults of different
    // kinds.
    if (actual.fault != expected.fault)
        return std::string(call) + ": " + Text(actual) + ", but the plain computation " +
               Text(expected);
    return {};
}

// Written values that are not finite must be the caller's own: `source` gives
// the value each one started from.
std::string NonFiniteWritten(const char* call, const Outcome& outcome, const Place& place,
                             double written, double source) {
    // A finite value passes here even if it is wrong; the bitwise comparison that follows in each
    // check catches that.
    if (std::isfinite(written))
        return {};
    // An infinity that was there before the call may remain after a fault, but not after
    // completion. Bits are compared so that a NaN with another payload counts as newly computed.
    if (outcome.fault && SameBits(written, source))
        return {};
    return std::string(call) + ": " + Text(outcome) + " and stored " + place.name() + " = " +
           Text(written);
}

class PropertyChecker {
public:
    // Copies the network, so the case itself stays as decoded, but keeps references to the case
    // and the calls, which must outlive the checker.
    PropertyChecker(const FuzzCase& fuzzCase, const ModelCalls& calls)
        : case_(fuzzCase),
          calls_(calls),
          state_(fuzzCase.net),
          source_(fuzzCase),
          referenceSource_(fuzzCase) {}

    // With everything enabled and a second presentation the order is test, exposure, learning,
    // test, exposure, learning, test. Both rounds use the same presentation number; only the state
    // and the draw sources have moved on.
    std::string run() {
        std::string violation = checkTestTarget();
        const int presentations = case_.plan.secondPresentation ? 2 : 1;
        for (int p = 0; p < presentations && violation.empty(); ++p) {
            if (case_.plan.exposure && violation.empty())
                violation = checkExposure();
            if (case_.plan.learning && violation.empty())
                violation = checkLearning();
            if (violation.empty())
                violation = checkTestTarget();
        }
        return violation;
    }

private:
    // Both scores start from this value, so a call that completes without writing shows up as a
    // mismatch with the reference, and one that faults must leave it in place.
    static constexpr double kUnwrittenScore = -123.25;

    std::string checkTestTarget() {
        // The copy is the reference's input and, at the end, the proof that the call left the
        // state alone.
        const NetworkState before = state_;
        double score = kUnwrittenScore;
        double expectedScore = kUnwrittenScore;
        const Outcome outcome =
            Run([&] { calls_.testTarget(state_, case_.model.blankedUnits, score); });
        const Outcome expected =
            Run([&] { ReferenceTestTarget(before, case_.model, expectedScore); });

        const char* call = "test_target";
        if (auto v = CompareOutcomes(call, outcome, expected); !v.empty())
            return v;
        // The starting score is finite, so this refuses any non-finite score, even after a fault.
        // The next test then refuses a finite score written before a fault.
        if (auto v = NonFiniteWritten(call, outcome, Place{"the score"}, score, kUnwrittenScore);
            !v.empty())
            return v;
        if (outcome.fault && !SameBits(score, kUnwrittenScore))
            return std::string(call) + ": raised but wrote the score " + Text(score);
        if (!SameBits(score, expectedScore))
            return std::string(call) + ": score " + Text(score) + ", expected " +
                   Text(expectedScore);
        if (auto d = FirstDifference(state_, before); !d.empty())
            return std::string(call) + ": changed the network state: " + d;
        return {};
    }

    std::string checkExposure() {
        // Two copies are needed: the reference overwrites expectedState, while before keeps the
        // starting activations for the non-finite check.
        const NetworkState before = state_;
        NetworkState expectedState = before;
        const Outcome outcome =
            Run([&] { calls_.stimulusExposure(state_, case_.model, case_.slots, case_.presentation, source_); });
        const Outcome expected = Run([&] {
            ReferenceStimulusExposure(expectedState, case_.model, case_.slots, case_.presentation,
                                      referenceSource_);
        });

        const char* call = "stimulus_exposure";
        if (auto v = CompareOutcomes(call, outcome, expected); !v.empty())
            return v;
        for (int i = 0; i < state_.Units(); ++i) {
            // Both fields are held against the old Activation, not NextActivation against its own
            // old content. A NaN that was only in NextActivation must therefore be gone after the
            // call, even a faulted one.
            const double start = before.Activation[i];
            if (auto v = NonFiniteWritten(call, outcome, Place{"Activation", i},
                                          state_.Activation[i], start);
                !v.empty())
                return v;
            if (auto v = NonFiniteWritten(call, outcome, Place{"NextActivation", i},
                                          state_.NextActivation[i], start);
                !v.empty())
                return v;
        }
        // The counts are totals since the checker was built. An earlier mismatch would have ended
        // the run, so equal totals mean that this exposure took equally many draws.
        return compareWithReference(call, expectedState, source_.taken(), referenceSource_.taken());
    }

    std::string checkLearning() {
        const NetworkState before = state_;
        NetworkState expectedState = before;
        const Outcome outcome = Run([&] { calls_.correctWeights(state_, case_.model); });
        const Outcome expected = Run([&] { ReferenceCorrectWeights(expectedState, case_.model); });

        const char* call = "correct_weights";
        if (auto v = CompareOutcomes(call, outcome, expected); !v.empty())
            return v;
        // Weights change in place, so each is held against its own starting value.
        for (int i = 0; i < state_.Units(); ++i)
            for (int k = 0; k < state_.Units(); ++k)
                if (auto v = NonFiniteWritten(call, outcome, Place{"Weights", i, k},
                                              state_.Weights[i][k], before.Weights[i][k]);
                    !v.empty())
                    return v;
        // Learning is given no random source, so equal zero counts turn the draw comparison off.
        return compareWithReference(call, expectedState, 0, 0);
    }

    // The values stored and the draws taken must match the plain computation,
    // which also covers the fields a call must leave alone.
    std::string compareWithReference(const char* call, const NetworkState& expectedState,
                                     std::size_t draws, std::size_t expectedDraws) const {
        if (auto d = FirstDifference(state_, expectedState); !d.empty())
            return std::string(call) + ": " + d;
        if (draws != expectedDraws)
            return std::string(call) + ": took " + std::to_string(draws) +
                   " uniform draws, expected " + std::to_string(expectedDraws);
        return {};
    }

    const FuzzCase& case_;
    const ModelCalls& calls_;
    NetworkState state_;
    CaseSource source_;
    CaseSource referenceSource_;
};

}  // namespace

std::string CheckFaultProperty(const FuzzCase& fuzzCase, const ModelCalls& calls) {
    return PropertyChecker(fuzzCase, calls).run();
}

// The decoded case is a temporary that lives until the whole expression ends, which is long enough
// for the references the checker keeps.
std::string CheckFaultProperty(std::span<const std::uint8_t> bytes) {
    return CheckFaultProperty(DecodeFuzzCase(bytes));
}

}  // namespace kelvane::fuzz
