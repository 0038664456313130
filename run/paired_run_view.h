/*
 * Presents two RunView objects as one by forwarding each call, arguments unchanged, before
 * returning to the caller. An exception from the first view leaves the second without that call.
 * No state is kept beyond the two references, so each view sees the calls in the order the caller
 * made them.
 */
#pragma once
// Two views of one run: every call goes to the first, then to the second. The
// window draws through the first and keeps the run's course through the second.

#include "run/run_view.h"

namespace kelvane {

class PairedRunView final : public RunView {
public:
    // Takes references only: both views have to outlive the pair.
    PairedRunView(RunView& first, RunView& second) : first_(first), second_(second) {}

    void PreparationAccepted(std::uint32_t seed, int attempts, double score) override {
        first_.PreparationAccepted(seed, attempts, score);
        second_.PreparationAccepted(seed, attempts, score);
    }
    void TestPatternFrame(const NetworkState& net) override {
        first_.TestPatternFrame(net);
        second_.TestPatternFrame(net);
    }
    void ActivationFrame(const NetworkState& net) override {
        first_.ActivationFrame(net);
        second_.ActivationFrame(net);
    }
    void WeightFrame(const NetworkState& net) override {
        first_.WeightFrame(net);
        second_.WeightFrame(net);
    }
    void AccessibilityFrame() override {
        first_.AccessibilityFrame();
        second_.AccessibilityFrame();
    }
    void DrawProcess(int trial, const ChartHistory& chart) override {
        first_.DrawProcess(trial, chart);
        second_.DrawProcess(trial, chart);
    }
    void BlockEnded(int trial, const NetworkState& net) override {
        first_.BlockEnded(trial, net);
        second_.BlockEnded(trial, net);
    }
    void ShowTrialBlock(int block) override {
        first_.ShowTrialBlock(block);
        second_.ShowTrialBlock(block);
    }
    // The run goes on only if both agree. A false from the first settles it, and the second view
    // is then not asked.
    bool KeepGoing() override { return first_.KeepGoing() && second_.KeepGoing(); }
    void ReportEndOfJob() override {
        first_.ReportEndOfJob();
        second_.ReportEndOfJob();
    }

private:
    RunView& first_;
    RunView& second_;
};

}  // namespace kelvane
