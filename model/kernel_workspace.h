#pragma once
// The intermediate values of settling, learning and the accessibility test, kept
// with the network so that no kernel allocates or puts a large array on the stack
// (at 2,048 units a copy of the weights is 32 MB).

#include <algorithm>
#include <cstddef>
#include <utility>

#include "unit_storage.h"

namespace kelvane {

struct KernelWorkspace {
    // units x PaddedUnits(units): the weights by sending unit, in the layout that
    // bySenderLayout names, kept from one presentation to the next (learning writes
    // both orders); or, when bySenderLayout is kNoLayout, room for the scalar
    // learning's changes.
    AlignedDoubles matrix;
    // Which vector path's layout `matrix` holds the weights in. The copy is the
    // weights' own only while the weights' write mark is clear.
    static constexpr int kNoLayout = 0;
    int bySenderLayout = kNoLayout;
    // Two runs of PaddedUnits(units): the activations of one settling cycle and the
    // next (swapped every cycle); learning's activations and its rate per row; the
    // accessibility test's completed and true values.
    AlignedDoubles current;
    AlignedDoubles next;
    // PaddedUnits(units): settling's external input, zero past the last unit.
    AlignedDoubles input;
    // The external input of a random presentation.
    UnitValues randomInput;
    // A pattern test's probe, and the activations a settled test puts back.
    UnitValues probe;
    UnitValues heldActivation;
    UnitValues heldNext;

    KernelWorkspace() = default;
    // A copy has room of the same size; the intermediate values are not copied.
    KernelWorkspace(const KernelWorkspace& other) { Resize(other.units_); }
    KernelWorkspace& operator=(const KernelWorkspace& other) {
        if (other.units_ != units_)
            Resize(other.units_);
        return *this;
    }
    // A moved workspace holds no copy of any weights: it no longer sits beside the
    // matrix it was made from.
    KernelWorkspace(KernelWorkspace&& other) noexcept
        : matrix(std::move(other.matrix)),
          current(std::move(other.current)),
          next(std::move(other.next)),
          input(std::move(other.input)),
          randomInput(std::move(other.randomInput)),
          probe(std::move(other.probe)),
          heldActivation(std::move(other.heldActivation)),
          heldNext(std::move(other.heldNext)),
          units_(other.units_) {
        other.bySenderLayout = kNoLayout;
    }
    KernelWorkspace& operator=(KernelWorkspace&& other) noexcept {
        matrix = std::move(other.matrix);
        current = std::move(other.current);
        next = std::move(other.next);
        input = std::move(other.input);
        randomInput = std::move(other.randomInput);
        probe = std::move(other.probe);
        heldActivation = std::move(other.heldActivation);
        heldNext = std::move(other.heldNext);
        units_ = other.units_;
        bySenderLayout = kNoLayout;
        other.bySenderLayout = kNoLayout;
        return *this;
    }
    ~KernelWorkspace() = default;

    void Resize(int units) {
        units_ = units;
        bySenderLayout = kNoLayout;
        const auto padded = static_cast<std::size_t>(PaddedUnits(units));
        matrix.assign(static_cast<std::size_t>(units) * padded, 0.0);
        current.assign(padded, 0.0);
        next.assign(padded, 0.0);
        input.assign(padded, 0.0);
        randomInput.Resize(units);
        probe.Resize(units);
        heldActivation.Resize(units);
        heldNext.Resize(units);
    }

    int units() const { return units_; }

private:
    int units_ = 0;
};

}  // namespace kelvane
