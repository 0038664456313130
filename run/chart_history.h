#pragma once
// The two most recent scores of the chart: a block's segment runs from the
// previous score to the current one.

namespace kelvane {

struct ChartHistory {
    double PreviousScore = 0.0;
    double CurrentScore = 0.0;

    // The newest score becomes current; the current one becomes previous.
    void shift(double score) {
        PreviousScore = CurrentScore;
        CurrentScore = score;
    }

    friend bool operator==(const ChartHistory&, const ChartHistory&) = default;
};

}  // namespace kelvane
