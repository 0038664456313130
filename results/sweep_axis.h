#pragma once
// One axis of a parameter sweep, as a batch is asked for it and as its manifest
// records it.

#include <string>
#include <vector>

namespace kelvane {

// One swept key with its values as the command line gave them.
struct SweepAxis {
    std::string key;
    std::vector<std::string> values;
    // Whether the key moves with the axis before it, value for value, rather
    // than across it as a grid: the keys of a list of tuples, such as a
    // schedule's length with its test blocks. Such axes have as many values
    // as the first of their group.
    bool withPrevious = false;
    friend bool operator==(const SweepAxis&, const SweepAxis&) = default;
};

}  // namespace kelvane
