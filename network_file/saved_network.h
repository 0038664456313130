#pragma once
// A network as a network file keeps it: the weights, the activations, the stored
// patterns, the random stream and the chart as a run left them after one of its
// blocks, with what is needed to continue that run or to start another from it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/mersenne_twister.h"
#include "model/network_state.h"
#include "model/random_source.h"
#include "run/chart_history.h"
#include "run/run_parameters.h"
#include "run/run_resume.h"
#include "run/run_state.h"

namespace kelvane {

struct SavedNetwork {
    // The version of Kelvane that wrote the file (only told, never relied on).
    std::string programVersion;
    // The whole experiment the network was run under, as TOML with every key.
    std::string experimentToml;
    std::uint32_t seed = 0;
    // The preparation's attempts; 0 when the run started from a saved network.
    int attempts = 0;
    // The block after which the network was kept; 0: the accepted network.
    int block = 0;
    // Whether the run had done all its blocks.
    bool complete = false;
    // The scores of blocks 0..block, one per pattern each.
    std::vector<double> scores;

    UnitValues activation = UnitValues(0);
    // weights[i][j]: from sending unit j to receiving unit i.
    UnitMatrix weights = UnitMatrix(0);
    // One name per stored pattern, and the patterns one after another
    // (patternNames.size() x units); the first is the target.
    std::vector<std::string> patternNames;
    std::vector<double> patterns;

    MersenneTwister::Saved randomStream;
    ChartHistory chart;

    int Units() const { return static_cast<int>(activation.size()); }
    int Patterns() const { return static_cast<int>(patternNames.size()); }
    // The scores of the last block kept, one per pattern.
    std::span<const double> LatestScores() const;

    friend bool operator==(const SavedNetwork&, const SavedNetwork&) = default;
};

// What a run has reached after `block` (its state and stream as they stand, its
// record's scores so far), as a network to save. With several patterns every
// one is kept, named as `experimentToml` names them.
SavedNetwork SaveNetwork(const RunState& state, const RandomSource& random,
                         const ChartHistory& chart, std::string experimentToml,
                         std::string programVersion, std::uint32_t seed, int attempts, int block,
                         bool complete, std::span<const double> scores);

// Puts the saved network into a run's state, sized for it; the stream is not touched.
void LoadNetworkInto(const SavedNetwork& saved, RunState& state);

// Every pattern's values for a run from the saved network (ResumePoint's
// patternValues, StartFromToEnd's); empty for one pattern, the network's target.
std::span<const double> PatternValuesOf(const SavedNetwork& saved);

// Where the saved run stands, to continue it (ResumeToEnd).
ResumePoint ResumePointOf(const SavedNetwork& saved);

// Where a new run from the saved network begins (the network LoadNetworkInto
// puts in place, its latest scores and PatternValuesOf), to replay that run.
StartPoint StartPointOf(const SavedNetwork& saved);

// "" when a run of `params` can start from or continue the saved network, else
// why not, in one line: the number of units or patterns differ, the patterns'
// names differ, or the experiment fixes a target or pattern other than the
// network's.
std::string MismatchWith(const SavedNetwork& saved, const RunParameters& params);

}  // namespace kelvane
