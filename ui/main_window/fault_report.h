#pragma once
// What the window says when a floating-point fault stops a run: where it struck
// and with which seed, in one line that goes to the memo and heads the error
// box, and why such runs happen, which the box adds below it.

#include <cstdint>
#include <string>

#include "model/floating_point_fault.h"

namespace kelvane {

struct FaultReport {
    // "Floating point overflow in block 1 (seed 367)"; "... while preparing the
    // network (seed 367)" for a fault before block 1. Begins with the fault's
    // own sentence (FaultMessage).
    std::string line;
    // That such runs are the model's behaviour, how often where that is known,
    // and how to repeat this one.
    std::string explanation;

    // The error box's text: the line, then the explanation as a paragraph.
    std::string boxText() const { return line + "\n\n" + explanation; }
};

// `block` is the block the fault struck in, 0 for the preparation;
// `defaultExperiment` whether the run was the default experiment's, whose rate
// of such runs is known.
FaultReport DescribeFault(FaultKind kind, int block, std::uint32_t seed, bool defaultExperiment);

}  // namespace kelvane
