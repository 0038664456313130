// Many runs through the run engine in one process, to show that memory stays
// steady: the resident size after the last run must be within a few percent
// of the size after the baseline run. Every fiftieth run (by default) is
// forced to overflow in block 10, so the fault path is soaked as well, and the
// runs around it must still complete. A few seeds overflow by themselves; they
// are counted, and must end like any fault.
//
//   engine_soak [--runs N] [--baseline M] [--tolerance PERCENT] [--fault-every K]
//
// Prints the resident size at the baseline, every 500 runs and at the end,
// the number of completed and faulted runs and a checksum of all scores; exits
// 1 when memory grew beyond the tolerance or a run went wrong.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/floating_point_fault.h"
#include "model/random_source.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

struct Options {
    int runs = 2000;
    int baseline = 100;
    double tolerancePercent = 3.0;
    int faultEvery = 50;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        double number = 0.0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || end != value.data() + value.size() || number < 0.0)
            return std::nullopt;
        if (name == "--runs")
            options.runs = static_cast<int>(number);
        else if (name == "--baseline")
            options.baseline = static_cast<int>(number);
        else if (name == "--tolerance")
            options.tolerancePercent = number;
        else if (name == "--fault-every")
            options.faultEvery = static_cast<int>(number);
        else
            return std::nullopt;
    }
    if (argc % 2 == 0 || options.baseline < 1 || options.runs < options.baseline)
        return std::nullopt;
    return options;
}

// Resident set size of this process in KiB, from the kernel's status file.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            const char* digits = line.c_str() + 6;
            while (*digits == ' ' || *digits == '\t')
                ++digits;
            long kib = 0;
            std::from_chars(digits, line.c_str() + line.size(), kib);
            return kib;
        }
    }
    return -1;
}

std::string Text(double v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Records each block's score, as a batch of runs would, and can make a run
// overflow: at the start of the chosen block it blows the weights up, so that
// the first settling cycle of that block overflows.
class SoakView final : public RunEvents {
public:
    explicit SoakView(RunState& state) : state_(state) {}

    void startRun(std::optional<int> faultBlock) {
        faultBlock_ = faultBlock;
        scores.clear();
        ended = false;
    }

    void BlockStarting(int block) override {
        if (faultBlock_ && block == *faultBlock_)
            for (auto& row : state_.network.Weights)
                for (double& w : row)
                    w *= 1e300;
    }
    void BlockScored(int /*block*/, std::span<const double> told) override {
        scores.push_back(told.front());
    }
    void RunCompleted() override { ended = true; }

    std::vector<double> scores;
    bool ended = false;

private:
    RunState& state_;
    std::optional<int> faultBlock_;
};

constexpr int kFaultBlock = 10;

int Soak(const Options& options) {
    RunState state;
    RandomSource random;
    SoakView view(state);

    long baselineKiB = 0;
    int completed = 0;
    int forcedFaults = 0;
    int naturalFaults = 0;
    int wrong = 0;
    double checksum = 0.0;

    // The first output and the first reading of the status file allocate
    // buffers of their own; they come before any measurement, so that only
    // the runs can make the resident size grow.
    std::cout << "soak: " << options.runs << " runs, resident size before them " << ResidentKiB()
              << " KiB\n"
              << std::flush;

    for (int run = 1; run <= options.runs; ++run) {
        const bool forceFault = options.faultEvery > 0 && run % options.faultEvery == 0;
        view.startRun(forceFault ? std::optional<int>(kFaultBlock) : std::nullopt);
        try {
            PerformRun(state, kDefaultRun, random, static_cast<std::uint32_t>(run), view);
            ++completed;
            if (forceFault || !view.ended ||
                view.scores.size() != static_cast<std::size_t>(kDefaultRun.schedule.blocks)) {
                std::cout << "soak: run " << run << " completed unexpectedly\n";
                ++wrong;
            }
        } catch (const FloatingPointFault& fault) {
            // Some seeds overflow by themselves (the activations can swing
            // out of bounds); a forced fault must come in its block, unless the
            // run faulted by itself before. Either way the blocks before the
            // faulting one are scored and the run does not report its end.
            const int block = state.trialBlock;
            const bool forced = forceFault && block == kFaultBlock;
            ++(forced ? forcedFaults : naturalFaults);
            if ((forceFault && block > kFaultBlock) ||
                (forced && fault.kind() != FaultKind::Overflow) ||
                view.scores.size() != static_cast<std::size_t>(block - 1) || view.ended) {
                std::cout << "soak: run " << run << " raised " << FaultName(fault.kind())
                          << " in block " << block << " after " << view.scores.size()
                          << " scores\n";
                ++wrong;
            }
        }
        for (double score : view.scores)
            checksum += score;

        if (run == options.baseline) {
            baselineKiB = ResidentKiB();
            std::cout << "soak: run " << run << " resident " << baselineKiB << " KiB (baseline)\n";
        } else if (run % 500 == 0 || run == options.runs) {
            std::cout << "soak: run " << run << " resident " << ResidentKiB() << " KiB\n";
        }
    }

    const long finalKiB = ResidentKiB();
    const double growthPercent =
        100.0 * static_cast<double>(finalKiB - baselineKiB) / static_cast<double>(baselineKiB);
    std::cout << "soak: " << completed << " runs completed, " << forcedFaults
              << " faulted where forced, " << naturalFaults << " faulted by themselves\n"
              << "soak: checksum of all scores " << Text(checksum) << "\n"
              << "soak: resident after run " << options.baseline << ": " << baselineKiB
              << " KiB, after run " << options.runs << ": " << finalKiB << " KiB, growth "
              << Text(std::round(growthPercent * 100.0) / 100.0) << " % (tolerance "
              << Text(options.tolerancePercent) << " %)\n";

    bool ok = true;
    if (wrong > 0) {
        std::cout << "soak: FAILED: " << wrong << " runs ended otherwise than expected\n";
        ok = false;
    }
    if (baselineKiB <= 0 || finalKiB <= 0) {
        std::cout << "soak: FAILED: resident size not readable\n";
        ok = false;
    } else if (growthPercent > options.tolerancePercent) {
        std::cout << "soak: FAILED: memory grew beyond the tolerance\n";
        ok = false;
    }
    if (ok)
        std::cout << "soak: steady\n";
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    const auto options = kelvane::ParseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: engine_soak [--runs N] [--baseline M] [--tolerance PERCENT] "
                     "[--fault-every K]\n";
        return 2;
    }
    return kelvane::Soak(*options);
}
