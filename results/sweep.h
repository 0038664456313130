#pragma once
// A parameter sweep: every combination of the values of the swept keys, each
// combination a condition that performs the same seeded runs (run k of every
// condition has the same seed, so conditions are compared on the same networks
// where the parameters allow).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/experiment.h"
#include "results/manifest.h"

namespace kelvane {

// Sweeps of more conditions are surely a slip of the keyboard.
inline constexpr std::size_t kMaxConditions = 10'000;

struct SweepCondition {
    Experiment experiment;
    // The value of each swept key as the output files show it ("0.03", "26-30, 56-57").
    std::vector<std::string> values;
};

// Reads "KEY=V1,V2,..." (or "KEY=V1;V2;..." for values that hold commas, such
// as target blocks). Checks the form only. Throws ExperimentError.
SweepAxis ParseSweepOption(std::string_view text);

// Reads a --sweep: one axis as ParseSweepOption, or for keys swept together
// "KEY1,KEY2=A1,A2;B1,B2" (a tuple of values per condition, the tuples
// separated by ';' and a tuple's values by ',', or by '|' where they hold
// commas: "KEY1,KEY2=A1|A2;B1|B2") an axis per key, the later ones moving with
// the first. Checks the form only. Throws ExperimentError.
std::vector<SweepAxis> ParseSweepAxes(std::string_view text);

// The conditions in order, the first axis varying slowest, keys swept
// together moving as one axis; without axes, the one condition `base`. Each value is checked like
// --set, each condition across keys like the experiment; a key swept twice or also set by --set
// (`setKeys`) is refused. Throws ExperimentError naming the --sweep and the value.
std::vector<SweepCondition> SweepConditions(const Experiment& base,
                                            const std::vector<SweepAxis>& axes,
                                            const std::vector<std::string>& settings);

// The keys of the swept axes, in order.
std::vector<std::string> SweptKeys(const std::vector<SweepAxis>& axes);

// "learning.rate=0.03, settling.cycles=50".
std::string ConditionText(const std::vector<std::string>& keys,
                          const std::vector<std::string>& values);

}  // namespace kelvane
