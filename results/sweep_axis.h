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
    friend bool operator==(const SweepAxis&, const SweepAxis&) = default;
};

}  // namespace kelvane
