/*
 * Joins two RunEvents listeners so that whoever drives a run deals with a single one. Each
 * notification is a synchronous call to one and then the other with the same arguments. Nothing is
 * queued, so score lists that are valid only during the call are still valid for both.
 */
#pragma once
// Two listeners to one run: every event goes to the first, then to the second.
// The window draws through the first and records the run through the second.

#include "run/run_ending.h"
#include "run/run_events.h"

namespace kelvane {

// RunEvents gives every event an empty default, so an event added there is silently lost to both
// listeners until it is forwarded here too.
class PairedRunEvents final : public RunEvents {
public:
    PairedRunEvents(RunEvents& first, RunEvents& second) : first_(first), second_(second) {}

    void NetworkAccepted(std::uint32_t seed, int attempts, std::span<const double> scores,
                         const NetworkState& net) override {
        first_.NetworkAccepted(seed, attempts, scores, net);
        second_.NetworkAccepted(seed, attempts, scores, net);
    }
    void NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                        std::span<const double> scores, const NetworkState& net) override {
        first_.NetworkResumed(seed, attempts, block, patterns, scores, net);
        second_.NetworkResumed(seed, attempts, block, patterns, scores, net);
    }
    void BlockStarting(int block) override {
        first_.BlockStarting(block);
        second_.BlockStarting(block);
    }
    // A false from either listener stops the run. When the first answers false the second is not
    // asked, so a second listener that counts these calls misses that one.
    bool KeepGoing() override { return first_.KeepGoing() && second_.KeepGoing(); }
    void BlockLearned(int block, const NetworkState& net) override {
        first_.BlockLearned(block, net);
        second_.BlockLearned(block, net);
    }
    void BlockScored(int block, std::span<const double> scores) override {
        first_.BlockScored(block, scores);
        second_.BlockScored(block, scores);
    }
    void BlockScoredInPart(int block, std::span<const double> scores) override {
        first_.BlockScoredInPart(block, scores);
        second_.BlockScoredInPart(block, scores);
    }
    void BlockEnded(int block, const NetworkState& net) override {
        first_.BlockEnded(block, net);
        second_.BlockEnded(block, net);
    }
    void RunCompleted() override {
        first_.RunCompleted();
        second_.RunCompleted();
    }
    void RunFailed(const RunEnding& ending) override {
        first_.RunFailed(ending);
        second_.RunFailed(ending);
    }

private:
    // Held by reference and not owned: both listeners must outlive this object.
    RunEvents& first_;
    RunEvents& second_;
};

}  // namespace kelvane
