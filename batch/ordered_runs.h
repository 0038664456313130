#pragma once
// Runs a batch on several threads and hands the results over strictly in run
// order, so that everything computed from them is the same for any thread count.

#include <cstdint>
#include <functional>

#include "batch/run_record.h"

namespace kelvane {

struct BatchPlan {
    std::uint64_t runs = 0;
    // Run k (1-based) reseeds with firstSeed + k - 1, wrapping modulo 2^32.
    std::uint32_t firstSeed = 0;
    unsigned threads = 1;
    // What every run performs.
    RunParameters parameters;
};

// The seed of run `run` (1-based) of a batch.
constexpr std::uint32_t RunSeed(std::uint32_t firstSeed, std::uint64_t run) {
    return static_cast<std::uint32_t>(firstSeed + (run - 1));
}

// Called on the calling thread with each record, in run order.
using RecordSink = std::function<void(const RunRecord&)>;
// Called on the calling thread after every record and a few times a second
// while waiting; returning false stops the batch.
using KeepGoing = std::function<bool()>;

// Performs the plan's runs on up to plan.threads worker threads. Returns true
// when every run was handed to `sink`, false when `keepGoing` stopped the batch
// first. An exception other than a run's floating-point fault ends the batch and
// is rethrown here once the workers have stopped.
bool RunInOrder(const BatchPlan& plan, const RecordSink& sink, const KeepGoing& keepGoing);

}  // namespace kelvane
