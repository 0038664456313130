/*
 * Replays a default run with seed 1 up to block 26 and copies out what the presentations of the
 * last two blocks start from. The earlier blocks are played in full though not kept, because each
 * presentation settles and learns on the network the one before it left.
 */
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
    // Set before the preparation, so the recording does not depend on the path under measurement
    // when it is first asked for.
    const ScopedKernelPath scalar(KernelPath::Scalar);
    const RunParameters params;
    RunState state;
    RandomSource random;
    RunEvents noView;
    PrepareRun(state, params, random, 1, noView);
    std::vector<PresentationSample> samples;
    for (int block = 1; block <= kLastRecordedBlock; ++block) {
        // The slot choice is handed the same random source as the inputs below, so moving it could
        // change every later sample.
        ChooseTargetSlots(state.targetSlots, params.schedule, block, random);
        for (int p = 1; p <= params.schedule.presentations; ++p) {
            UnitValues input;
            if (state.targetSlots.showsTarget(p)) {
                input = state.network.TargetPattern;
            } else {
                for (double& value : input)
                    value = NormalDeviate(0.0, params.model.deviateSd, random);
            }
            // The copy must come before settling and learning, which change the network in place.
            if (block >= kFirstRecordedBlock)
                samples.push_back({state.network, input});
            Settle(state.network, input, params.model);
            correct_weights(state.network, params.model);
        }
    }
    return samples;
}

}  // namespace

const std::vector<PresentationSample>& RecordedPresentations() {
    // Recorded on the first call; later calls return the same vector, so a caller that settles
    // samples works on a copy.
    static const std::vector<PresentationSample> samples = Record();
    return samples;
}

}  // namespace kelvane::bench
