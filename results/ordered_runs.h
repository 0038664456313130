#pragma once
// Runs a batch on several threads and hands the results over strictly in run
// order, so that everything computed from them is the same for any thread count.

#include <cstdint>
#include <functional>
#include <vector>

#include "results/run_record.h"

namespace kelvane {

struct BatchPlan {
    // Runs of every condition.
    std::uint64_t runs = 0;
    // Run k (1-based) reseeds with firstSeed + k - 1, wrapping modulo 2^32, in
    // every condition alike.
    std::uint32_t firstSeed = 0;
    unsigned threads = 1;
    // What every run performs, unless `conditions` is given.
    RunParameters parameters;
    // A sweep's conditions, one after the other, each performing the same runs.
    std::vector<RunParameters> conditions;
    // The number of the first run: a shard performs runs firstRun .. firstRun + runs - 1.
    std::uint64_t firstRun = 1;
    // How each run is performed, on a worker thread; empty: RecordRun, a run
    // prepared from its seed. (Runs started from, or continued from, a saved network.)
    std::function<RunRecord(std::uint64_t run, std::uint32_t seed, const RunParameters& params)> performRun;

    std::size_t conditionCount() const { return conditions.empty() ? 1 : conditions.size(); }
    const RunParameters& conditionParameters(std::size_t condition) const {
        return conditions.empty() ? parameters : conditions[condition];
    }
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

// Performs the plan's runs of every condition on up to plan.threads worker
// threads; the records come condition by condition, each in run order. Returns true
// when every run was handed to `sink`, false when `keepGoing` stopped the batch
// first. An exception other than a run's floating-point fault ends the batch and
// is rethrown here once the workers have stopped.
bool RunInOrder(const BatchPlan& plan, const RecordSink& sink, const KeepGoing& keepGoing);

}  // namespace kelvane
