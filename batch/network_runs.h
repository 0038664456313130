#pragma once
// Runs of a batch that meet network files: each run's network saved after some
// of its blocks (--save-networks, --save-blocks), every run started from a saved
// network (--start-from), or a saved run continued to its end (--resume). In a
// build without HDF5 the options are refused.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "batch/batch_options.h"
#include "results/run_record.h"

namespace kelvane {

// A network could not be saved during the batch: one line, exit status 1.
class NetworkSaveFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using PerformRun =
    std::function<RunRecord(std::uint64_t run, std::uint32_t seed, const RunParameters& params)>;

// Reads the network file and checks the options against each other and against
// the experiment, before any run: "" or the refusal, one line for exit status 2.
// --resume makes the batch the saved run alone: its experiment (unless one was
// given), its seed, one run. `perform` is set when runs must be performed
// otherwise than from their seed alone.
std::string PrepareNetworkRuns(BatchOptions& options, PerformRun& perform);

}  // namespace kelvane
