/*
 * Draws a batch's progress on one terminal line that is rewritten in place. The caller stores the
 * count with setDone, and refresh then decides whether it is time to draw. finish wipes the line,
 * and the destructor does so if the caller did not. They meet in shown_, which tells whether there
 * is a line to erase.
 */
#include "batch/progress_bar.h"

#include <charconv>
#include <cstdio>

#include "results/number_text.h"

namespace kelvane {

namespace {

constexpr int kBarWidth = 24;

}  // namespace

std::string ProgressLine(std::uint64_t done, std::uint64_t total, double elapsedSeconds) {
    std::string line = "[";
    // Rounds down, so the bar is full only at the end: 340 of 1000 gives 340 * 24 / 1000 = 8
    // marks. `done` must not exceed `total`, or the count of dots turns negative.
    const auto filled = static_cast<int>(total > 0 ? done * kBarWidth / total : 0);
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    line += "] ";
    AppendInteger(line, done);
    line += '/';
    AppendInteger(line, total);
    line += " runs";
    if (done > 0 && elapsedSeconds > 0.0) {
        const double rate = static_cast<double>(done) / elapsedSeconds;
        char buffer[32];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed, 1);
        line += "  ";
        line.append(buffer, result.ptr);
        line += " runs/s  ";
        AppendDuration(line, static_cast<double>(total - done) / rate);
        line += " left";
    }
    return line;
}

ProgressBar::ProgressBar(std::uint64_t total, bool enabled) : total_(total), enabled_(enabled) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::refresh() {
    if (!enabled_)
        return;
    const auto now = Clock::now();
    // The first call draws at once, and so does one that finds all runs done.
    if (shown_ && now - lastDraw_ < std::chrono::milliseconds(200) && done_ < total_)
        return;
    lastDraw_ = now;
    draw();
}

void ProgressBar::draw() {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    // Carriage return and erase-to-end-of-line keep the display on one line.
    std::string line = "\r";
    line += ProgressLine(done_, total_, elapsed);
    line += "\033[K";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    shown_ = true;
}

void ProgressBar::finish() {
    if (!shown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace kelvane
