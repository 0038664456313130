#include "batch/run_record.h"

#include "model/random_source.h"
#include "run/run_state.h"
#include "run/run_view.h"

namespace kelvane {

namespace {

// Keeps the scores a run shows instead of drawing them, and passes on to the
// watcher what it may want to keep.
class ScoreRecorder final : public RunView {
public:
    ScoreRecorder(RunRecord& record, RunView& watcher) : record_(record), watcher_(watcher) {}

    void PreparationAccepted(std::uint32_t seed, int attempts, double score) override {
        record_.scores.push_back(score);
        record_.attempts = attempts;
        record_.scoredBlocks = 1;
        watcher_.PreparationAccepted(seed, attempts, score);
    }

    void DrawProcess(int trial, const ChartHistory& chart) override {
        record_.scores.push_back(chart.CurrentScore);
        record_.scoredBlocks = trial + 1;
        watcher_.DrawProcess(trial, chart);
    }

    // Drawn once the preparation has accepted a network: the watcher sees the
    // network each run starts from.
    void TestPatternFrame(const NetworkState& net) override { watcher_.TestPatternFrame(net); }

    void BlockEnded(int trial, const NetworkState& net) override {
        watcher_.BlockEnded(trial, net);
    }

private:
    RunRecord& record_;
    RunView& watcher_;
};

}  // namespace

std::string_view RunRecord::status() const {
    if (fault)
        return FaultName(*fault);
    if (preparationFailed)
        return kPreparationFailedName;
    return "ok";
}

RunRecord RecordRun(std::uint64_t run, std::uint32_t seed, const RunParameters& params) {
    RunView nobody;
    return RecordRun(run, seed, params, nobody);
}

RunRecord RecordRun(std::uint64_t run, std::uint32_t seed, const RunParameters& params,
                    RunView& watcher) {
    RunRecord record;
    record.run = run;
    record.seed = seed;
    record.scores.reserve(static_cast<std::size_t>(params.schedule.blocks) + 1);
    RunState state;
    RandomSource random;
    ScoreRecorder recorder(record, watcher);
    try {
        PerformRun(state, params, random, seed, recorder);
    } catch (const PreparationFailed& failure) {
        record.preparationFailed = true;
        record.attempts = failure.attempts();
        record.scoredBlocks = 0;
    } catch (const FloatingPointFault& fault) {
        record.fault = fault.kind();
        // The state says where the run stood: 0 while preparing, else the
        // block in progress, which is exactly the first block left unscored.
        record.scoredBlocks = state.trialBlock;
    }
    return record;
}

}  // namespace kelvane
