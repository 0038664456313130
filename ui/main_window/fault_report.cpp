/*
 * Composes the one-line message and the longer explanation for a run that a floating-point fault
 * ended, worded by block and by experiment.
 */
#include "ui/main_window/fault_report.h"

#include "results/fault_share.h"

namespace kelvane {

FaultReport DescribeFault(FaultKind kind, int block, std::uint32_t seed, bool defaultExperiment) {
    const std::string seedText = std::to_string(seed);
    FaultReport report;
    report.line = std::string(FaultMessage(kind));
    // Block 3 with seed 367 adds " in block 3 (seed 367)" to the fault's own sentence.
    report.line +=
        block == 0 ? " while preparing the network" : " in block " + std::to_string(block);
    report.line += " (seed " + seedText + ")";
    // Measured over many seeded batches of the default experiment.
    report.explanation =
        defaultExperiment
            ? "Such runs happen: about 1 run in 100 of this experiment overflows in its first "
              "block."
            : "Runs that stop on a floating-point fault are the model's own behaviour with some "
              "settings and long schedules (see " +
                  std::string(kRunsThatStopPage) + ").";
    // A seed repeats a run only under the same experiment, so the advice names that condition
    // unless the default was run.
    report.explanation += " The next Start runs a new network; kelvane --seed " + seedText +
                          (defaultExperiment ? "" : " with this experiment") + " repeats this one.";
    return report;
}

}  // namespace kelvane
