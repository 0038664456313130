#pragma once
// What one run went through, kept for looking at after it has ended: its seed,
// its scores and the network after every block. Kept by a view the run shows
// itself to, so the run itself stores nothing more and runs as fast.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/floating_point_fault.h"
#include "model/network_state.h"
#include "run/run_parameters.h"
#include "run/run_view.h"

namespace kelvane {

// The activations and the weights as a block left them. The weights are kept
// only for networks small enough that every block's matrix fits comfortably in
// memory (kMaxUnitsWithWeights); otherwise `weights` is empty (0 units).
struct NetworkSnapshot {
    UnitValues activation;
    UnitMatrix weights;
};

// Up to 200 units the weights of 100,000 blocks would still be large; the
// recorder keeps them up to this size, about 0.3 MB per block at 200 units.
inline constexpr int kMaxUnitsWithWeights = 200;

struct RunCourse {
    RunParameters parameters;
    // The seed the preparation reseeded the random stream with.
    std::uint32_t seed = 0;
    // Networks the preparation drew; 0 while none was accepted.
    int attempts = 0;
    UnitValues target;
    // Whether the snapshots hold the weights (see kMaxUnitsWithWeights).
    bool weightsKept = true;
    // scores[0] is the accepted network's score, scores[b] the score after block b.
    std::vector<double> scores;
    // networks[0] is the accepted network, networks[b] the network after block b.
    std::vector<NetworkSnapshot> networks;
    // How the run ended: all its blocks, a fault (in block scores.size(), or in
    // the preparation when no score was kept), or a preparation that gave up.
    bool completed = false;
    std::optional<FaultKind> fault;
    bool preparationFailed = false;

    // Blocks after the preparation that were completed.
    int blocksDone() const { return networks.empty() ? 0 : static_cast<int>(networks.size()) - 1; }
};

// Keeps a run's course as it goes; the caller records how it ended.
class RunCourseRecorder final : public RunView {
public:
    // Clears `course` for a run with these parameters and seed.
    RunCourseRecorder(RunCourse& course, const RunParameters& parameters, std::uint32_t seed);

    void PreparationAccepted(std::uint32_t seed, int attempts, double score) override;
    // The preparation shows the target once, right after accepting a network:
    // that network is block 0's.
    void TestPatternFrame(const NetworkState& net) override;
    void DrawProcess(int trial, const ChartHistory& chart) override;
    void BlockEnded(int trial, const NetworkState& net) override;
    void ReportEndOfJob() override;

private:
    RunCourse& course_;
};

}  // namespace kelvane
