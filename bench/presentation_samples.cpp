#include "bench/presentation_samples.h"

#include "model/initialisation.h"
#include "model/kernel_paths.h"
#include "model/learning.h"
#include "model/settling.h"
#include "run/run_schedule.h"

namespace kelvane::bench {

namespace {

constexpr int kFirstRecordedBlock = 25;
constexpr int kLastRecordedBlock = 26;

// Plays the run's presentations as the schedule does, keeping those of the recorded
// blocks. The input is chosen as stimulus_exposure chooses it.
std::vector<PresentationSample> Record() {
    const ScopedKernelPath scalar(KernelPath::Scalar);
    RunState state;
    RandomSource random;
    RunView noView;
    PrepareRun(state, random, 1, noView);
    std::vector<PresentationSample> samples;
    for (int block = 1; block <= kLastRecordedBlock; ++block) {
        RandomStimulus(state.slots);
        if (IsTargetBlock(block))
            TargetStimulus(state.slots, random);
        for (int p = 1; p <= kPresentationsPerBlock; ++p) {
            UnitValues input;
            if (state.slots.showsTarget(p)) {
                input = state.network.TargetPattern;
            } else {
                for (double& value : input)
                    value = NormalDeviate(0.0, kDeviateSd, random);
            }
            if (block >= kFirstRecordedBlock)
                samples.push_back({state.network, input});
            Settle(state.network, input);
            correct_weights(state.network);
        }
    }
    return samples;
}

}  // namespace

const std::vector<PresentationSample>& RecordedPresentations() {
    static const std::vector<PresentationSample> samples = Record();
    return samples;
}

}  // namespace kelvane::bench
