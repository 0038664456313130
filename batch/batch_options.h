#pragma once
// The command line of kelvane-batch.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "results/batch_limits.h"
#include "results/manifest.h"
#include "results/sweep.h"

namespace kelvane {

struct BatchOptions {
    // The experiment every run performs: the default unless --experiment and
    // --set say otherwise.
    Experiment experiment;
    std::uint64_t runs = 100;
    // Absent: taken from the clock.
    std::optional<std::uint32_t> seed;
    // Absent: one per core.
    std::optional<unsigned> threads;
    // The experiment file and the --set KEY=VALUE texts it was built from, in order.
    std::string experimentFile;
    std::vector<std::string> settings;
    // The --sweep axes in order, and the conditions they make (one without --sweep).
    std::vector<SweepAxis> sweeps;
    std::vector<SweepCondition> conditions;
    // Absent: the whole batch.
    std::optional<ShardSlice> shard;
    // Empty when not asked for.
    std::string out;
    std::string summary;
    std::string chart;
    // Empty: beside the first output (DefaultManifestPath).
    std::string manifest;
    bool quiet = false;
    // Network files: the folder to save networks in and the blocks after which
    // (the text of --save-blocks), a network every run starts from, a saved run
    // to continue. Empty when not asked for.
    std::string saveNetworks;
    std::string saveBlocks;
    std::string startFrom;
    std::string resume;
    // With --repeat: the manifest whose batch this one repeats, and its name.
    std::optional<Manifest> repeatOf;
    std::string repeatFile;

    bool writesFiles() const { return !out.empty() || !summary.empty() || !chart.empty(); }
    // The runs of every condition this process performs: all, or its shard's slice.
    std::uint64_t firstRun() const;
    std::uint64_t runsHere() const;
};

// Either options to run with, or the exit status to end with at once: 0 after
// --help (for the experiment that --experiment and --set give) or --version
// (printed to `out`), 2 after a bad option, explained in one line on `err`.
struct ParsedOptions {
    std::optional<BatchOptions> options;
    int exitStatus = 0;
};

ParsedOptions ParseBatchOptions(int argc, const char* const* argv, std::ostream& out,
                                std::ostream& err);

}  // namespace kelvane
