/*
 * Reals and integers wait in two separate queues, filled by the constructor or the add functions
 * and used up front to back by nextReal and nextBelow. An exhausted queue throws rather than
 * repeating a value, so an unplanned draw shows up at once.
 */
#pragma once
// A uniform source that replays chosen draws, and counts what was taken, so a
// test can fix every random value an operation sees.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/random_source.h"

namespace kelvane::testing {

class ScriptedSource final : public UniformSource {
public:
    ScriptedSource() = default;
    explicit ScriptedSource(std::vector<double> reals) : reals_(std::move(reals)) {}

    void addReals(std::initializer_list<double> values) {
        for (double v : values)
            reals_.push_back(v);
    }
    void addIntegers(std::initializer_list<std::uint32_t> values) {
        for (std::uint32_t v : values)
            integers_.push_back(v);
    }

    double nextReal() override {
        if (realsTaken_ >= reals_.size())
            throw std::out_of_range("scripted source ran out of reals");
        return reals_[realsTaken_++];
    }
    std::uint32_t nextBelow(std::uint32_t n) override {
        if (integersTaken_ >= integers_.size())
            throw std::out_of_range("scripted source ran out of integers");
        // The integer counts as taken before its range is checked: a 5 scripted for nextBelow(5)
        // throws, yet integersTaken has gone up by one.
        const std::uint32_t v = integers_[integersTaken_++];
        if (v >= n)
            throw std::out_of_range("scripted integer out of range");
        return v;
    }
    // Seeding leaves the queues and counts alone, so code that seeds its source still sees the
    // scripted draws.
    void reseed(std::uint32_t /*seed*/) override {}

    std::size_t realsTaken() const { return realsTaken_; }
    std::size_t integersTaken() const { return integersTaken_; }

private:
    std::vector<double> reals_;
    std::vector<std::uint32_t> integers_;
    std::size_t realsTaken_ = 0;
    std::size_t integersTaken_ = 0;
};

}  // namespace kelvane::testing
