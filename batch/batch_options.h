#pragma once
// The command line of kelvane-batch.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "experiment/experiment.h"

namespace kelvane {

inline constexpr std::uint64_t kMaxRuns = 1'000'000;
inline constexpr unsigned kMaxThreads = 256;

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
    // Empty when not asked for.
    std::string out;
    std::string summary;
    std::string chart;
    bool quiet = false;

    bool writesFiles() const { return !out.empty() || !summary.empty() || !chart.empty(); }
};

// Either options to run with, or the exit status to end with at once: 0 after
// --help or --version (printed to `out`), 2 after a bad option, explained in
// one line on `err`.
struct ParsedOptions {
    std::optional<BatchOptions> options;
    int exitStatus = 0;
};

ParsedOptions ParseBatchOptions(int argc, const char* const* argv, std::ostream& out,
                                std::ostream& err);

}  // namespace kelvane
