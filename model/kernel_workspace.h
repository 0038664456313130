#pragma once
// The intermediate values of settling, learning and the accessibility test, kept
// with the network so that no kernel allocates or puts a large array on the stack
// (at 2,048 units a copy of the weights is 32 MB).

#include <algorithm>
#include <cstddef>

#include "unit_storage.h"

namespace kelvane {

struct KernelWorkspace {
    // units x PaddedUnits(units): the weights by sending unit while settling or
    // learning reads them, then learning's changes or the weights before a step.
    AlignedDoubles matrix;
    // Two runs of PaddedUnits(units): the activations of one settling cycle and the
    // next (swapped every cycle); learning's activations and its rate per row; the
    // accessibility test's completed and true values.
    AlignedDoubles current;
    AlignedDoubles next;
    // PaddedUnits(units): settling's external input, zero past the last unit.
    AlignedDoubles input;
    // The external input of a random presentation.
    UnitValues randomInput;

    KernelWorkspace() = default;
    // A copy has room of the same size; the intermediate values are not copied.
    KernelWorkspace(const KernelWorkspace& other) { Resize(other.units_); }
    KernelWorkspace& operator=(const KernelWorkspace& other) {
        if (other.units_ != units_)
            Resize(other.units_);
        return *this;
    }
    KernelWorkspace(KernelWorkspace&&) noexcept = default;
    KernelWorkspace& operator=(KernelWorkspace&&) noexcept = default;
    ~KernelWorkspace() = default;

    void Resize(int units) {
        units_ = units;
        const auto padded = static_cast<std::size_t>(PaddedUnits(units));
        matrix.assign(static_cast<std::size_t>(units) * padded, 0.0);
        current.assign(padded, 0.0);
        next.assign(padded, 0.0);
        input.assign(padded, 0.0);
        randomInput.Resize(units);
    }

    int units() const { return units_; }

private:
    int units_ = 0;
};

}  // namespace kelvane
