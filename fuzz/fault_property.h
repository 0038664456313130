#pragma once
// The property the fault fuzzer checks, shared by the fuzzer's entry point and
// the test that replays the checked-in corpus.
//
// Each of test_target, stimulus_exposure and correct_weights, given any state
// (huge, tiny, signed-zero, infinite or NaN values included), either completes
// or raises FloatingPointFault; never anything else. What it stores is then:
//   - test_target writes only the score: finite when it completes, untouched
//     when it raises; the network state is unchanged bit for bit.
//   - stimulus_exposure writes Activation and NextActivation: all finite and
//     equal to each other when it completes; when it raises, each value is
//     finite or still the copy of the activation it started from. The target
//     and the weights are unchanged.
//   - correct_weights writes Weights: all finite when it completes; when it
//     raises, each weight is finite or still the value it started from. The
//     other fields are unchanged.
// So a call never stores a non-finite value it computed itself: the only
// non-finite values left in the written fields are the caller's own.
// Besides, every call must agree bit for bit with the plain, fully checked
// computation (reference_model.h): same completion or same fault kind, same
// stored values, partial ones included, and the same number of uniform draws.

#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_case.h"
#include "model/accessibility_score.h"
#include "model/learning.h"
#include "model/stimulus_exposure.h"

namespace kelvane::fuzz {

// The calls under test; tests swap in broken ones to see the property fail.
struct ModelCalls {
    void (*testTarget)(const NetworkState&, int, double&) = &test_target;
    void (*stimulusExposure)(NetworkState&, const ModelParameters&, const TargetSlots&, int,
                             UniformSource&) = &stimulus_exposure;
    void (*correctWeights)(NetworkState&, const ModelParameters&) = &correct_weights;
};

// Runs test_target on the case's state, then (as its plan says) one or two
// presentations of stimulus_exposure and correct_weights, each followed by
// test_target. Every call starts from the state the previous one left, even
// a faulted one. Returns an empty string when every call keeps the property,
// otherwise a description of the first violation.
std::string CheckFaultProperty(const FuzzCase& fuzzCase, const ModelCalls& calls = {});

std::string CheckFaultProperty(std::span<const std::uint8_t> bytes);

}  // namespace kelvane::fuzz
