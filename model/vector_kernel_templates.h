// Settling and learning written once for any number of vector lanes.
//
// Included only by the vector_kernels_<set>.cpp files, after model/vector_kernels.h and
// after switching the instruction set: everything here has internal linkage, so each of
// those files gets its own copy compiled for its own set (no #pragma once on purpose).
//
// How the arithmetic stays exact: a vector holds the running sums of several receiving
// units, one per lane, and every step adds the next sending unit's term to all of them.
// Each lane therefore takes its terms in ascending order of the sending unit, rounded to
// double after each one, exactly as the scalar loop does; only the units whose sums
// advance side by side differ. No step is fused (no multiply-add instruction) and no
// sum is split or reordered. To read the weights by sending unit, each call first copies
// them into by-sender order; they do not change while it runs.

namespace kelvane::vector_kernels {
namespace {

template <int Lanes>
struct Lane {
    static_assert(kUnits % Lanes == 0, "the units must fill whole vectors");
    typedef double Vec __attribute__((vector_size(Lanes * sizeof(double))));
    typedef std::int64_t Mask __attribute__((vector_size(Lanes * sizeof(double))));
    static constexpr int kVectors = kUnits / Lanes;
};

// Weights[i][j] copied to BySender[j][i]: the weights that sending unit j gives to every
// receiving unit, in unit order, so one load fetches a vector of consecutive receivers.
using BySender = double[kUnits][kUnits];

template <int Lanes>
[[gnu::always_inline]] inline typename Lane<Lanes>::Vec Load(const double* from) {
    typename Lane<Lanes>::Vec v;
    __builtin_memcpy(&v, from, sizeof v);
    return v;
}

template <int Lanes>
[[gnu::always_inline]] inline void Store(double* to, typename Lane<Lanes>::Vec v) {
    __builtin_memcpy(to, &v, sizeof v);
}

// Every lane set to x, without arithmetic (which could turn -0.0 into +0.0).
template <int Lanes, std::size_t... L>
[[gnu::always_inline]] inline typename Lane<Lanes>::Vec Splat(double x, std::index_sequence<L...>) {
    return typename Lane<Lanes>::Vec{((void)L, x)...};
}

template <int Lanes>
[[gnu::always_inline]] inline typename Lane<Lanes>::Vec Splat(double x) {
    return Splat<Lanes>(x, std::make_index_sequence<Lanes>{});
}

// Lane l of the result is lane l + shift (mod Lanes) of v.
template <int Lanes, int Shift, std::size_t... L>
[[gnu::always_inline]] inline typename Lane<Lanes>::Mask Rotate(typename Lane<Lanes>::Mask v,
                                                                std::index_sequence<L...>) {
    return __builtin_shufflevector(v, v, static_cast<int>((L + Shift) % Lanes)...);
}

// Watches values for infinities and NaNs. x - x is +0.0 (all bits clear) for every
// finite x and a NaN (some bits set) otherwise; the bits are gathered with OR, which
// keeps no long chain of additions waiting on each other.
template <int Lanes>
struct FiniteProbe {
    using Vec = typename Lane<Lanes>::Vec;
    using Mask = typename Lane<Lanes>::Mask;

    Mask bits{};

    // NOLINTNEXTLINE(misc-redundant-expression): x - x is the test itself
    [[gnu::always_inline]] void see(Vec x) { bits |= reinterpret_cast<Mask>(x - x); }

    [[gnu::always_inline]] bool sawNonFinite() const {
        constexpr auto lanes = std::make_index_sequence<Lanes>{};
        Mask folded = bits;
        if constexpr (Lanes >= 8)
            folded |= Rotate<Lanes, 4>(folded, lanes);
        if constexpr (Lanes >= 4)
            folded |= Rotate<Lanes, 2>(folded, lanes);
        if constexpr (Lanes >= 2)
            folded |= Rotate<Lanes, 1>(folded, lanes);
        return folded[0] != 0;
    }
};

// One step of the in-register transposition of a Lanes x Lanes block: rows k and k + D
// (k without bit D) exchange their blocks of D lanes, which swaps bit D of the row
// number with bit D of the lane number. In the shuffle, lanes 0..Lanes-1 pick from the
// first row and Lanes..2*Lanes-1 from the second.
template <int Lanes, int D, std::size_t... P>
[[gnu::always_inline]] inline void Interleave(typename Lane<Lanes>::Vec& first,
                                              typename Lane<Lanes>::Vec& second,
                                              std::index_sequence<P...>) {
    const auto a = first;
    const auto b = second;
    first = __builtin_shufflevector(a, b, static_cast<int>((P & D) == 0 ? P : Lanes + P - D)...);
    second = __builtin_shufflevector(a, b, static_cast<int>((P & D) == 0 ? P + D : Lanes + P)...);
}

template <int Lanes, int D>
[[gnu::always_inline]] inline void TransposeStep(typename Lane<Lanes>::Vec (&rows)[Lanes]) {
    for (int k = 0; k < Lanes; ++k)
        if ((k & D) == 0)
            Interleave<Lanes, D>(rows[k], rows[k + D], std::make_index_sequence<Lanes>{});
    if constexpr (2 * D < Lanes)
        TransposeStep<Lanes, 2 * D>(rows);
}

template <int Lanes>
[[gnu::always_inline]] inline void CopyBySender(const std::array<UnitValues, kUnits>& weights,
                                                BySender& bySender) {
    // Sending units in the outer loop: the first rows of the copy, which the first cycle
    // reads first, are complete early.
    for (int j0 = 0; j0 < kUnits; j0 += Lanes) {
        for (int i0 = 0; i0 < kUnits; i0 += Lanes) {
            typename Lane<Lanes>::Vec rows[Lanes];
            for (int k = 0; k < Lanes; ++k)
                rows[k] = Load<Lanes>(&weights[i0 + k][j0]);
            if constexpr (Lanes > 1)
                TransposeStep<Lanes, 1>(rows);
            for (int k = 0; k < Lanes; ++k)
                Store<Lanes>(&bySender[j0 + k][i0], rows[k]);
        }
    }
}

// The running sums of the receiving units in vectors first .. first + Block - 1 over all
// sending units: sum[v] lane l = sum over j ascending of act[j] * Weights[unit][j].
template <int Lanes, int Block>
[[gnu::always_inline]] inline void SumBlock(const BySender& bySender, const double* act, int first,
                                            typename Lane<Lanes>::Vec (&sum)[Block]) {
    for (int v = 0; v < Block; ++v)
        sum[v] = typename Lane<Lanes>::Vec{};  // +0.0, the scalar loop's starting sum
#pragma GCC unroll 8
    for (int j = 0; j < kUnits; ++j) {
        const auto a = Splat<Lanes>(act[j]);
        for (int v = 0; v < Block; ++v)
            sum[v] = sum[v] + a * Load<Lanes>(&bySender[j][(first + v) * Lanes]);
    }
}

// The new activations of one vector of units, from their sums, their external inputs and
// their activations at the start of the cycle. Both formulas of the scalar branch share
// rate * net * factor - rate * a; only the factor differs, so selecting it per lane gives
// each lane exactly the operations the branch would have done.
template <int Lanes>
[[gnu::always_inline]] inline typename Lane<Lanes>::Vec Updated(typename Lane<Lanes>::Vec sum,
                                                                typename Lane<Lanes>::Vec input,
                                                                typename Lane<Lanes>::Vec a,
                                                                typename Lane<Lanes>::Vec rate) {
    const auto net = sum + input;
    const auto factor = net > 0.0 ? 1.0 - a : a + 1.0;
    const auto change = rate * net * factor - rate * a;
    return a + change;
}

// Runs the settling cycles from the activations in `act`, leaving the last cycle's in it.
// With CheckEachCycle, a cycle whose new activations are not all finite is handed to the
// checked replay, which raises where the fault arose.
template <int Lanes, int Block, bool CheckEachCycle>
[[gnu::always_inline]] inline void RunCycles(const BySender& bySender, double* act,
                                             NetworkState& net, std::span<const double> input,
                                             int cycles, double rateValue) {
    using Vec = typename Lane<Lanes>::Vec;
    constexpr int kVectors = Lane<Lanes>::kVectors;
    static_assert(kVectors % Block == 0);

    // The rate is held in a register for the whole presentation.
    const Vec rate = Splat<Lanes>(rateValue);
    Vec in[kVectors];
    for (int v = 0; v < kVectors; ++v)
        in[v] = Load<Lanes>(&input[v * Lanes]);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // NextActivation equals the starting activations at the start of a cycle, so a
        // unit's new activation is a + change.
        Vec next[kVectors];
        for (int first = 0; first < kVectors; first += Block) {
            Vec sum[Block];
            SumBlock<Lanes, Block>(bySender, act, first, sum);
            for (int v = 0; v < Block; ++v)
                next[first + v] =
                    Updated<Lanes>(sum[v], in[first + v], Load<Lanes>(&act[(first + v) * Lanes]), rate);
        }
        if constexpr (CheckEachCycle) {
            FiniteProbe<Lanes> probe;
            for (int v = 0; v < kVectors; ++v)
                probe.see(next[v]);
            if (probe.sawNonFinite()) {
                for (int i = 0; i < kUnits; ++i)
                    net.Activation[i] = act[i];
                detail::ReplayFaultyCycle(net, input, rateValue);
            }
        }
        for (int v = 0; v < kVectors; ++v)
            Store<Lanes>(&act[v * Lanes], next[v]);
    }
}

// Block: how many vectors of running sums one pass over the sending units carries; as
// many as the registers hold, the rest waits for the next pass.
//
// The cycles run unchecked and only the final activations are checked. That finds every
// fault: an activation that is not finite reaches every unit's sum in the next cycle
// (times any weight it gives an infinity or a NaN, never a finite number), so once one
// activation is not finite, all are, in every later cycle. Only then are the cycles run
// again from the start, checked one by one, to stop where the scalar loop would have.
template <int Lanes, int Block>
void SettleLanes(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    constexpr int kVectors = Lane<Lanes>::kVectors;
    const int cycles = params.settlingCycles;
    const double rate = params.activationRate;

    alignas(64) BySender bySender;
    CopyBySender<Lanes>(net.Weights, bySender);

    alignas(64) double act[kUnits];
    for (int v = 0; v < kVectors; ++v)
        Store<Lanes>(&act[v * Lanes], Load<Lanes>(&net.Activation[v * Lanes]));
    RunCycles<Lanes, Block, false>(bySender, act, net, input, cycles, rate);

    FiniteProbe<Lanes> probe;
    for (int v = 0; v < kVectors; ++v)
        probe.see(Load<Lanes>(&act[v * Lanes]));
    if (probe.sawNonFinite()) [[unlikely]] {
        for (int v = 0; v < kVectors; ++v)
            Store<Lanes>(&act[v * Lanes], Load<Lanes>(&net.Activation[v * Lanes]));
        RunCycles<Lanes, Block, true>(bySender, act, net, input, cycles, rate);
        throw std::logic_error("settling found no faulty cycle in a run that ended non-finite");
    }
    for (int v = 0; v < kVectors; ++v) {
        Store<Lanes>(&net.Activation[v * Lanes], Load<Lanes>(&act[v * Lanes]));
        Store<Lanes>(&net.NextActivation[v * Lanes], Load<Lanes>(&act[v * Lanes]));
    }
}

// The change of row `row` of the weights: (learning rate * e) * Activation[k], and exactly +0.0
// on the diagonal, as the scalar loop writes it.
template <int Lanes>
[[gnu::always_inline]] inline typename Lane<Lanes>::Vec RowChange(typename Lane<Lanes>::Vec rate,
                                                                  typename Lane<Lanes>::Vec act,
                                                                  int firstUnit, int row) {
    using Mask = typename Lane<Lanes>::Mask;
    Mask unit{};
    for (int l = 0; l < Lanes; ++l)
        unit[l] = firstUnit + l;
    const auto change = rate * act;
    return unit == row ? typename Lane<Lanes>::Vec{} : change;
}

// The rare path of a learning step whose new weights were not all seen finite, taken
// with the weights as they were before the step: finds which phase faulted and leaves
// the weights as the scalar loop would. `rate` holds the learning rate times e of each row.
template <int Lanes>
[[gnu::noinline]] void FinishFaultyLearning(NetworkState& net, const double* rate,
                                            double learningRate) {
    constexpr int kVectors = Lane<Lanes>::kVectors;
    alignas(64) UnitValues change[kUnits];
    FiniteProbe<Lanes> changeProbe;
    for (int i = 0; i < kUnits; ++i) {
        const auto r = Splat<Lanes>(rate[i]);
        for (int v = 0; v < kVectors; ++v) {
            const auto act = Load<Lanes>(&net.Activation[v * Lanes]);
            const auto c = RowChange<Lanes>(r, act, v * Lanes, i);
            changeProbe.see(c);
            Store<Lanes>(&change[i][v * Lanes], c);
        }
    }
    if (changeProbe.sawNonFinite())
        detail::ReplayFaultyChanges(net, learningRate);
    for (int i = 0; i < kUnits; ++i) {
        typename Lane<Lanes>::Vec updated[kVectors];
        FiniteProbe<Lanes> rowProbe;
        for (int v = 0; v < kVectors; ++v) {
            updated[v] =
                Load<Lanes>(&net.Weights[i][v * Lanes]) + Load<Lanes>(&change[i][v * Lanes]);
            rowProbe.see(updated[v]);
        }
        if (rowProbe.sawNonFinite())
            detail::ApplyFaultyRow(net.Weights[i], change[i]);
        for (int v = 0; v < kVectors; ++v)
            Store<Lanes>(&net.Weights[i][v * Lanes], updated[v]);
    }
}

// Block: as for SettleLanes.
template <int Lanes, int Block>
void CorrectWeightsLanes(NetworkState& net, const ModelParameters& params) {
    using Vec = typename Lane<Lanes>::Vec;
    const double learningRate = params.learningRate;
    constexpr int kVectors = Lane<Lanes>::kVectors;
    static_assert(kVectors % Block == 0);

    // First the weights by sending unit, for the internal inputs; then, once those are
    // summed, the weights as they were before this step, to undo it if it faults.
    alignas(64) BySender scratch;
    CopyBySender<Lanes>(net.Weights, scratch);

    // Internal inputs h, and the rate of each row: learning rate * (Activation[i] - h).
    Vec act[kVectors];
    for (int v = 0; v < kVectors; ++v)
        act[v] = Load<Lanes>(&net.Activation[v * Lanes]);
    alignas(64) double rate[kUnits];
    for (int first = 0; first < kVectors; first += Block) {
        Vec h[Block];
        SumBlock<Lanes, Block>(scratch, net.Activation.data(), first, h);
        for (int v = 0; v < Block; ++v)
            Store<Lanes>(&rate[(first + v) * Lanes], learningRate * (act[first + v] - h[v]));
    }

    // The new weights are written at once, and the old ones kept: nothing may stay
    // written unless every change and every new weight is finite. A non-finite change
    // makes its new weight non-finite too, so watching the new weights covers both.
    //
    // The vectors compute the diagonal like any other weight; its true change, +0.0, is
    // written over it afterwards. The watch sees the computed value, so it may raise a
    // false alarm (only when the diagonal's own product or sum overflows), which the rare
    // path clears.
    BySender& before = scratch;
    FiniteProbe<Lanes> probe;
    for (int i = 0; i < kUnits; ++i) {
        const Vec r = Splat<Lanes>(rate[i]);
        const double diagonal = net.Weights[i][i] + 0.0;
        for (int v = 0; v < kVectors; ++v) {
            const Vec old = Load<Lanes>(&net.Weights[i][v * Lanes]);
            Store<Lanes>(&before[i][v * Lanes], old);
            const Vec sum = old + r * act[v];
            probe.see(sum);
            Store<Lanes>(&net.Weights[i][v * Lanes], sum);
        }
        net.Weights[i][i] = diagonal;
    }
    if (probe.sawNonFinite()) [[unlikely]] {
        for (int i = 0; i < kUnits; ++i)
            for (int v = 0; v < kVectors; ++v)
                Store<Lanes>(&net.Weights[i][v * Lanes], Load<Lanes>(&before[i][v * Lanes]));
        FinishFaultyLearning<Lanes>(net, rate, learningRate);
    }
}

}  // namespace
}  // namespace kelvane::vector_kernels
