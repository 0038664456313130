#pragma once
// A run stopped on request (its view answered KeepGoing() with false) between two
// presentations. The state keeps what the run had reached; nothing was left half done.

#include <stdexcept>

namespace kelvane {

class RunStopped : public std::runtime_error {
public:
    RunStopped(int block, int presentation)
        : std::runtime_error("the run was stopped"), block_(block), presentation_(presentation) {}

    // The block and the presentation that were not made.
    int block() const { return block_; }
    int presentation() const { return presentation_; }

private:
    int block_;
    int presentation_;
};

}  // namespace kelvane
