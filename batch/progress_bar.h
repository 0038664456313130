#pragma once
// A one-line progress display on standard error: runs done, rate and time left.

#include <chrono>
#include <cstdint>
#include <string>

namespace kelvane {

// The text of the line, e.g. "[#######.............]  340/1000 runs  41.2 runs/s  0:16 left".
std::string ProgressLine(std::uint64_t done, std::uint64_t total, double elapsedSeconds);

class ProgressBar {
public:
    // Shows nothing unless `enabled` (standard error is a terminal and not --quiet).
    ProgressBar(std::uint64_t total, bool enabled);
    ~ProgressBar();

    void setDone(std::uint64_t done) { done_ = done; }
    // Redraws the line, at most a few times a second.
    void refresh();
    // Removes the line, so that later messages start on a clean line.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    void draw();

    std::uint64_t total_;
    std::uint64_t done_ = 0;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
};

}  // namespace kelvane
