#pragma once
// The two ways a run going in the window is stopped, as a listener to the run:
// Stop run ends it once the block in progress has ended, where it can be kept
// and continued to the same bits; closing the window ends it at its next
// presentation, and nothing of it is kept.

#include "run/run_events.h"

namespace kelvane {

class RunStops final : public RunEvents {
public:
    // For a run about to start: nothing asked yet.
    void Clear() {
        atOnce_ = false;
        atBlockEnd_ = false;
        stoppingAfterBlock_ = false;
    }
    // The run stops at its next presentation.
    void AskAtOnce() { atOnce_ = true; }
    // The run stops once the block in progress has ended.
    void AskAtBlockEnd() { atBlockEnd_ = true; }

    // Asked at the end of block `block` of a run of `blocks`: whether the run
    // stops after it. The block has ended whole, so the network, the scores and
    // the random stream stand where a continued run takes them up; after the
    // last block there is nothing left to continue, and the run completes.
    // Once true, the run stops before its next presentation.
    bool StopsAfter(int block, int blocks) {
        if (atBlockEnd_ && block > 0 && block < blocks)
            stoppingAfterBlock_ = true;
        return stoppingAfterBlock_;
    }

    bool KeepGoing() override { return !atOnce_ && !stoppingAfterBlock_; }

private:
    bool atOnce_ = false;
    bool atBlockEnd_ = false;
    bool stoppingAfterBlock_ = false;
};

}  // namespace kelvane
