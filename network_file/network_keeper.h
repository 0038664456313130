#pragma once
// Follows a run as its recorder does and makes, after each block asked for, the
// network a network file keeps: its state, its random stream where it stands,
// the chart and the scores so far. The batch tool saves these as they come;
// Python keeps them as objects. Both give the same network for the same run
// and block, so a saved file equals the object saved.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "network_file/saved_network.h"
#include "run/chart_history.h"
#include "run/run_events.h"
#include "run/run_recorder.h"
#include "run/run_state.h"

namespace kelvane {

class NetworkKeeper final : public RunEvents {
public:
    // Whether to keep the network after `block` (0: the accepted network).
    using Wanted = std::function<bool(int block)>;
    // Receives each network kept, in block order.
    using Keep = std::function<void(SavedNetwork&& network)>;

    // `outcome` is recorded as RunRecorder records it; `state` and `random`
    // are the run's own, read when a network is kept. `experimentToml` is the
    // experiment as the file keeps it, `programVersion` the program's;
    // `kept` what the outcome keeps of every block's network, as RunRecorder's.
    NetworkKeeper(RunOutcome& outcome, std::uint32_t seed, int blocks, const RunState& state,
                  const RandomSource& random, std::string experimentToml,
                  std::string programVersion, Wanted wanted, Keep keep,
                  KeptNetworks kept = KeptNetworks::none);

    // The chart as the run begins, for a run that starts from or continues a
    // saved network (a prepared run begins with an empty one).
    void setChart(const ChartHistory& chart) { chart_ = chart; }

    void NetworkAccepted(std::uint32_t seed, int attempts, std::span<const double> scores,
                         const NetworkState& net) override;
    void NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                        std::span<const double> scores, const NetworkState& net) override;
    void BlockScored(int block, std::span<const double> scores) override;
    void BlockScoredInPart(int block, std::span<const double> scores) override;
    void BlockEnded(int block, const NetworkState& net) override;
    void RunFailed(const RunEnding& ending) override;

private:
    void keep(int block);

    RunRecorder recorder_;
    RunOutcome& outcome_;
    int blocks_;
    const RunState& state_;
    const RandomSource& random_;
    std::string experimentToml_;
    std::string programVersion_;
    Wanted wanted_;
    Keep keep_;
    ChartHistory chart_;
};

}  // namespace kelvane
