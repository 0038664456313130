#pragma once
// The 32-bit Mersenne Twister (MT19937), giving exactly the outputs of std::mt19937 for
// the same seed, but generated 624 at a time into a buffer that bulk consumers can read
// directly: the normal deviates' vector kernels take their words from it side by side.

#include <array>
#include <cstdint>

namespace kelvane {

class MersenneTwister {
public:
    static constexpr int kStateWords = 624;
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    explicit MersenneTwister(std::uint32_t seed = kDefaultSeed) { this->seed(seed); }

    // Restarts the sequence as std::mt19937::seed does.
    void seed(std::uint32_t value);

    // Everything that decides the outputs still to come: the state after the last
    // twist and how many of the block's outputs were taken. The outputs not yet taken
    // are the state's words from `position` on, tempered.
    struct Saved {
        std::array<std::uint32_t, kStateWords> words{};
        int position = kStateWords;
        friend bool operator==(const Saved&, const Saved&) = default;
    };

    Saved save() const { return {state_, next_}; }
    // Continues from a saved state, so that the outputs equal those the saved
    // twister would have given. False, leaving the twister as it was, when
    // `saved` could not be a twister's state: a position outside 0..624, or the
    // words the recurrence uses all zero (such a state only ever gives zeros).
    bool restore(const Saved& saved);

    // The output that the state word `word` gives.
    static std::uint32_t Temper(std::uint32_t word);

    std::uint32_t operator()() {
        if (next_ == kStateWords)
            refill();
        return words_[next_++];
    }

    // The outputs not yet taken from the current block of 624, in order; `skip` takes
    // the first n of them as n calls would.
    int available() const { return kStateWords - next_; }
    const std::uint32_t* peek() const { return &words_[next_]; }
    void skip(int n) { next_ += n; }

private:
    // Advances the state by one twist and tempers the 624 new outputs.
    void refill();

    alignas(64) std::array<std::uint32_t, kStateWords> state_{};
    alignas(64) std::array<std::uint32_t, kStateWords> words_{};
    int next_ = kStateWords;
};

}  // namespace kelvane
