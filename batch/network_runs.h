#pragma once
// Runs of a batch that meet network files: each run's network saved after some
// of its blocks (--save-networks, --save-blocks), every run started from a saved
// network (--start-from), or a saved run continued to its end (--resume).
// Built where the build has network files; elsewhere the options are refused
// (optional_parts.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/saved_network_files.h"
#include "results/manifest.h"
#include "results/run_record.h"

namespace kelvane {

// A network could not be saved during the batch: one line, exit status 1.
class NetworkSaveFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using PerformRun =
    std::function<RunRecord(std::uint64_t run, std::uint32_t seed, const RunParameters& params)>;

// How the batch's runs meet network files, and what its manifest says of them.
struct NetworkRuns {
    // Set when runs must be performed otherwise than from their seed alone.
    PerformRun perform;
    // The network file the runs begin with, named as on the command line.
    std::optional<ManifestInput> input;
    // Where and after which blocks networks are saved, the folder as given.
    std::optional<ManifestNetworks> networks;
    // The files saved; null when none are.
    std::shared_ptr<SavedNetworkFiles> saved;
};

// Reads the network file and checks the options against each other and against
// the experiment, before any run: "" or the refusal, one line for exit status 2.
// --resume makes the batch the saved run alone: its experiment (unless one was
// given), its seed, one run.
std::string PrepareNetworkRuns(BatchOptions& options, NetworkRuns& runs);

}  // namespace kelvane
