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
// sum is split or reordered. To read the weights by sending unit, the kernels keep a copy
// of them in by-sender order beside the network (KernelWorkspace::matrix): learning
// writes every new weight into both orders with the same operations, so the copy stays
// exact from one presentation to the next, and it is made again only when the weights
// were written some other way (their write mark) or another path's layout is there.
//
// Any number of units: the last vector may reach past the last unit. Its extra lanes
// (the padding) hold zeros in every copy the kernels read (activations, inputs, the
// by-sender weights), and the sums run over the real sending units only, so a padding
// lane never adds a term to a real unit's sum; what the padding lanes compute is never
// written to the state.

namespace kelvane::vector_kernels {
namespace {

template <int Lanes>
struct Lane {
    static_assert(kLineDoubles % Lanes == 0, "padded rows must hold whole vectors");
    typedef double Vec __attribute__((vector_size(Lanes * sizeof(double))));
    typedef std::int64_t Mask __attribute__((vector_size(Lanes * sizeof(double))));
};

// The size of one call: `units` real units in `vectors` vectors. FixedUnits, when not
// zero, makes the size a constant of the compiled code (a network of the classic size
// gets fully unrolled loops); the code is the same for every size.
template <int Lanes, int FixedUnits>
struct Shape {
    int units;
    explicit Shape(int runtimeUnits) : units(FixedUnits > 0 ? FixedUnits : runtimeUnits) {}
    [[gnu::always_inline]] int vectors() const { return (units + Lanes - 1) / Lanes; }
};

// The by-sender copy of the weights, Weights[i][j] for every sending unit j, arranged for
// passes over the senders: the receiving units are grouped in panels of Block vectors (the
// last panel may be narrower), and the panel that starts at vector `first` holds, for
// j = 0, 1, ..., units - 1 in turn, the weights from j to its receivers. One pass over
// the senders for one panel reads one contiguous stretch of memory.
[[gnu::always_inline]] inline double* PanelStart(double* bySender, int lanes, int units,
                                                 int first) {
    return bySender + static_cast<std::ptrdiff_t>(first) * lanes * units;
}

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


// Weights to by-sender panels (see PanelStart), Lanes x Lanes tiles at a time, each tile
// transposed in registers. Rows past the last unit read as zeros; senders past it are
// not written.
template <int Lanes, int Block, int FixedUnits>
[[gnu::always_inline]] inline void CopyBySender(const UnitMatrix& weights, double* bySender,
                                                Shape<Lanes, FixedUnits> shape) {
    const int units = shape.units;
    const int vectors = shape.vectors();
    const int stride = weights.stride();
    const double* w = weights.data();
    // Sending units in the outer loop: the first rows of each panel, which the first
    // cycle reads first, are complete early.
    for (int j0 = 0; j0 < units; j0 += Lanes) {
        for (int v = 0; v < vectors; ++v) {
            const int i0 = v * Lanes;
            typename Lane<Lanes>::Vec rows[Lanes];
            for (int k = 0; k < Lanes; ++k)
                rows[k] = i0 + k < units ? Load<Lanes>(w + (i0 + k) * stride + j0)
                                         : typename Lane<Lanes>::Vec{};
            if constexpr (Lanes > 1)
                TransposeStep<Lanes, 1>(rows);
            const int first = v / Block * Block;
            const int width = std::min(Block, vectors - first);
            double* panel = PanelStart(bySender, Lanes, units, first) + (v - first) * Lanes;
            for (int k = 0; k < Lanes; ++k)
                if (j0 + k < units)
                    Store<Lanes>(panel + (j0 + k) * width * Lanes, rows[k]);
        }
    }
}

// The weights by sending unit in this path's layout: the copy kept in the workspace,
// made again only if the weights may have been written since it was made.
template <int Lanes, int Block, int FixedUnits>
[[gnu::always_inline]] inline double* BySenderWeights(NetworkState& net,
                                                      Shape<Lanes, FixedUnits> shape) {
    constexpr int kLayout = Lanes * 100 + Block;
    KernelWorkspace& ws = net.Scratch;
    const UnitMatrix& weights = net.Weights;
    if (ws.bySenderLayout != kLayout || weights.MayHaveBeenWritten()) {
        CopyBySender<Lanes, Block>(weights, ws.matrix.data(), shape);
        ws.bySenderLayout = kLayout;
        net.Weights.ClearWriteMark();
    }
    return ws.matrix.data();
}

// Where the weight from sending unit j to receiving unit i lies in the by-sender copy.
template <int Lanes, int Block>
[[gnu::always_inline]] inline std::ptrdiff_t BySenderIndex(int units, int vectors, int i, int j) {
    const int v = i / Lanes;
    const int first = v / Block * Block;
    const int width = std::min(Block, vectors - first);
    return static_cast<std::ptrdiff_t>(first) * Lanes * units +
           (static_cast<std::ptrdiff_t>(j) * width + (v - first)) * Lanes + i % Lanes;
}

// The copy by sending unit back into the weights' rows, padding cleared: the rare
// path of a learning step that must be undone.
template <int Lanes, int Block, int FixedUnits>
[[gnu::noinline]] void RestoreFromBySender(const double* bySender, UnitMatrix& weights,
                                           Shape<Lanes, FixedUnits> shape) {
    const int units = shape.units;
    for (int i = 0; i < units; ++i) {
        double* row = weights[i].data();
        for (int j = 0; j < units; ++j)
            row[j] = bySender[BySenderIndex<Lanes, Block>(units, shape.vectors(), i, j)];
        std::fill(row + units, row + weights.stride(), 0.0);
    }
}

// The running sums of Width vectors of receiving units over all sending units, from
// their panel: sum[v] lane l = sum over j ascending of act[j] * Weights[unit][j].
template <int Lanes, int Width>
[[gnu::always_inline]] inline void SumPanel(const double* panel, const double* act, int units,
                                            typename Lane<Lanes>::Vec (&sum)[Width]) {
    for (int v = 0; v < Width; ++v)
        sum[v] = typename Lane<Lanes>::Vec{};  // +0.0, the scalar loop's starting sum
#pragma GCC unroll 8
    for (int j = 0; j < units; ++j) {
        const auto a = Splat<Lanes>(act[j]);
        const double* row = panel + j * Width * Lanes;
        for (int v = 0; v < Width; ++v)
            sum[v] = sum[v] + a * Load<Lanes>(row + v * Lanes);
    }
}

// Calls step.template Panel<W>(first, panel) for the panel width W = width,
// 1 <= width <= Block: each width gets code with its sums in registers.
template <int Block, class Step>
[[gnu::always_inline]] inline void WithWidth(int width, Step& step, int first,
                                             const double* panel) {
    if constexpr (Block > 1) {
        if (width < Block) {
            WithWidth<Block - 1>(width, step, first, panel);
            return;
        }
    }
    step.template Panel<Block>(first, panel);
}

// Every panel in turn: step.template Panel<W>(first, panel) for the panel of width W
// that starts at vector `first`.
template <int Lanes, int Block, int FixedUnits, class Step>
[[gnu::always_inline]] inline void ForEachPanel(const double* bySender,
                                                Shape<Lanes, FixedUnits> shape, Step& step) {
    const int vectors = shape.vectors();
    for (int first = 0; first < vectors; first += Block) {
        const double* panel = bySender + static_cast<std::ptrdiff_t>(first) * Lanes * shape.units;
        WithWidth<Block>(std::min(Block, vectors - first), step, first, panel);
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

// Whether any of the first `vectors` vectors at `values` is not finite.
template <int Lanes>
[[gnu::always_inline]] inline bool AnyNonFiniteVector(const double* values, int vectors) {
    FiniteProbe<Lanes> probe;
    for (int v = 0; v < vectors; ++v)
        probe.see(Load<Lanes>(values + v * Lanes));
    return probe.sawNonFinite();
}

// The activations of one settling: two padded runs, swapped after every cycle, and the
// padded external input.
struct SettlingBuffers {
    double* act;
    double* next;
    const double* input;
};

// One settling cycle over one panel: the new activations of its units from their sums.
template <int Lanes, int FixedUnits>
struct CycleStep {
    const double* act;
    double* next;
    const double* input;
    typename Lane<Lanes>::Vec rate;
    Shape<Lanes, FixedUnits> shape;

    template <int W>
    [[gnu::always_inline]] void Panel(int first, const double* panel) {
        typename Lane<Lanes>::Vec sum[W];
        SumPanel<Lanes, W>(panel, act, shape.units, sum);
        // NextActivation equals the starting activations at the start of a cycle, so
        // a unit's new activation is a + change.
        for (int v = 0; v < W; ++v) {
            const int at = (first + v) * Lanes;
            Store<Lanes>(next + at, Updated<Lanes>(sum[v], Load<Lanes>(input + at),
                                                   Load<Lanes>(act + at), rate));
        }
    }
};

// Runs the settling cycles from the activations in buffers.act, leaving the last cycle's
// there. With CheckEachCycle, a cycle whose new activations are not all finite is handed
// to the checked replay, which raises where the fault arose.
template <int Lanes, int Block, bool CheckEachCycle, int FixedUnits>
[[gnu::always_inline]] inline void RunCycles(const double* bySender, SettlingBuffers& buffers,
                                             Shape<Lanes, FixedUnits> shape, NetworkState& net,
                                             std::span<const double> input, int cycles,
                                             double rateValue) {
    // The rate is held in a register for the whole presentation.
    CycleStep<Lanes, FixedUnits> step{nullptr, nullptr, buffers.input, Splat<Lanes>(rateValue),
                                      shape};
    for (int cycle = 0; cycle < cycles; ++cycle) {
        step.act = buffers.act;
        step.next = buffers.next;
        ForEachPanel<Lanes, Block>(bySender, shape, step);
        if constexpr (CheckEachCycle) {
            if (AnyNonFiniteVector<Lanes>(buffers.next, shape.vectors())) {
                std::copy_n(buffers.act, shape.units, net.Activation.data());
                detail::ReplayFaultyCycle(net, input, rateValue);
            }
        }
        std::swap(buffers.act, buffers.next);
    }
}

// Copies `units` values into a padded run and clears its padding.
template <int Lanes, int FixedUnits>
[[gnu::always_inline]] inline void CopyPadded(const double* from, double* to,
                                              Shape<Lanes, FixedUnits> shape) {
    std::copy_n(from, shape.units, to);
    std::fill(to + shape.units, to + shape.vectors() * Lanes, 0.0);
}

// Block: how many vectors of running sums one pass over the sending units carries; as
// many as the registers hold, the rest waits for the next pass.
//
// The cycles run unchecked and only the final activations are checked. That finds every
// fault: an activation that is not finite reaches every unit's sum in the next cycle
// (times any weight it gives an infinity or a NaN, never a finite number), so once one
// activation is not finite, all are, in every later cycle. Only then are the cycles run
// again from the start, checked one by one, to stop where the scalar loop would have.
template <int Lanes, int Block, int FixedUnits = 0>
void SettleLanes(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    const Shape<Lanes, FixedUnits> shape(net.Units());
    const int cycles = params.settlingCycles;
    const double rate = params.activationRate;
    KernelWorkspace& ws = net.Scratch;

    const double* bySender = BySenderWeights<Lanes, Block>(net, shape);
    CopyPadded(input.data(), ws.input.data(), shape);
    CopyPadded(net.Activation.data(), ws.current.data(), shape);
    CopyPadded(net.Activation.data(), ws.next.data(), shape);

    SettlingBuffers buffers{ws.current.data(), ws.next.data(), ws.input.data()};
    RunCycles<Lanes, Block, false>(bySender, buffers, shape, net, input, cycles, rate);

    if (AnyNonFiniteVector<Lanes>(buffers.act, shape.vectors())) [[unlikely]] {
        buffers = {ws.current.data(), ws.next.data(), ws.input.data()};
        CopyPadded(net.Activation.data(), buffers.act, shape);
        CopyPadded(net.Activation.data(), buffers.next, shape);
        RunCycles<Lanes, Block, true>(bySender, buffers, shape, net, input, cycles, rate);
        throw std::logic_error("settling found no faulty cycle in a run that ended non-finite");
    }
    std::copy_n(buffers.act, shape.units, net.Activation.data());
    std::copy_n(buffers.act, shape.units, net.NextActivation.data());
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
// the weights as the scalar loop would. `act` holds the padded activations, `rate` the
// learning rate times e of each row, `change` room for the changes.
template <int Lanes, int FixedUnits>
[[gnu::noinline]] void FinishFaultyLearning(NetworkState& net, const double* act,
                                            const double* rate, double* change,
                                            Shape<Lanes, FixedUnits> shape,
                                            const ModelParameters& params) {
    const int units = shape.units;
    const int vectors = shape.vectors();
    const int stride = net.Weights.stride();
    FiniteProbe<Lanes> changeProbe;
    for (int i = 0; i < units; ++i) {
        const auto r = Splat<Lanes>(rate[i]);
        for (int v = 0; v < vectors; ++v) {
            const auto c = RowChange<Lanes>(r, Load<Lanes>(act + v * Lanes), v * Lanes, i);
            // The padding's lanes hold r * 0, which is finite wherever the real lanes are.
            changeProbe.see(c);
            Store<Lanes>(change + i * stride + v * Lanes, c);
        }
    }
    if (changeProbe.sawNonFinite())
        detail::ReplayFaultyChanges(net, params);
    for (int i = 0; i < units; ++i) {
        double* weights = net.Weights[i].data();
        const double* rowChange = change + i * stride;
        FiniteProbe<Lanes> rowProbe;
        for (int v = 0; v < vectors; ++v)
            rowProbe.see(Load<Lanes>(weights + v * Lanes) + Load<Lanes>(rowChange + v * Lanes));
        if (rowProbe.sawNonFinite())
            detail::ApplyFaultyRow(net.Weights[i], {rowChange, static_cast<std::size_t>(units)});
        for (int v = 0; v < vectors; ++v)
            Store<Lanes>(weights + v * Lanes,
                         Load<Lanes>(weights + v * Lanes) + Load<Lanes>(rowChange + v * Lanes));
    }
}

// Learning's internal inputs h over one panel, and the rate of each of its rows:
// learning rate * (Activation[i] - h).
template <int Lanes>
struct RateStep {
    const double* act;
    double* rate;
    double learningRate;
    int units;

    template <int W>
    [[gnu::always_inline]] void Panel(int first, const double* panel) {
        typename Lane<Lanes>::Vec h[W];
        SumPanel<Lanes, W>(panel, act, units, h);
        for (int v = 0; v < W; ++v) {
            const int at = (first + v) * Lanes;
            Store<Lanes>(rate + at, learningRate * (Load<Lanes>(act + at) - h[v]));
        }
    }
};

// Block: as for SettleLanes.
template <int Lanes, int Block, int FixedUnits = 0>
void CorrectWeightsLanes(NetworkState& net, const ModelParameters& params) {
    const Shape<Lanes, FixedUnits> shape(net.Units());
    const int units = shape.units;
    const int vectors = shape.vectors();
    const double learningRate = params.learningRate;
    KernelWorkspace& ws = net.Scratch;

    // The weights by sending unit, for the internal inputs; they are also the weights
    // as they were before this step, to undo it if it faults.
    double* bySender = BySenderWeights<Lanes, Block>(net, shape);

    // Internal inputs h, and the rate of each row: learning rate * (Activation[i] - h).
    // The padding's rates are cleared, so that the padding of the by-sender copy stays
    // zero when it is brought up to date.
    double* act = ws.current.data();
    double* rate = ws.next.data();
    CopyPadded(net.Activation.data(), act, shape);
    RateStep<Lanes> step{act, rate, learningRate, units};
    ForEachPanel<Lanes, Block>(bySender, shape, step);
    std::fill(rate + units, rate + vectors * Lanes, 0.0);

    // The new weights are written at once: nothing may stay written unless every change
    // and every new weight is finite. A non-finite change makes its new weight
    // non-finite too, so watching the new weights covers both.
    //
    // The vectors compute the diagonal like any other weight; its true change, +0.0, is
    // written over it afterwards. The watch sees the computed value, so it may raise a
    // false alarm (only when the diagonal's own product or sum overflows), which the rare
    // path clears. The padding after each row gets 0 + rate * 0: zero again, or a NaN
    // only where the row's rate is not finite, and then its real changes are not finite
    // either.
    FiniteProbe<Lanes> probe;
    for (int i = 0; i < units; ++i) {
        const auto r = Splat<Lanes>(rate[i]);
        double* weights = net.Weights[i].data();
        const double diagonal = weights[i] + 0.0;
        for (int v = 0; v < vectors; ++v) {
            const auto sum = Load<Lanes>(weights + v * Lanes) + r * Load<Lanes>(act + v * Lanes);
            probe.see(sum);
            Store<Lanes>(weights + v * Lanes, sum);
        }
        weights[i] = diagonal;
    }
    if (probe.sawNonFinite()) [[unlikely]] {
        RestoreFromBySender<Lanes, Block>(bySender, net.Weights, shape);
        // From here the copy's room holds the changes.
        ws.bySenderLayout = KernelWorkspace::kNoLayout;
        FinishFaultyLearning<Lanes>(net, act, rate, bySender, shape, params);
        return;
    }

    // The same step in the by-sender copy: weight (i, j) gets old + rate[i] * act[j],
    // the very operands of the step above, and the diagonal its new value.
    for (int first = 0; first < vectors; first += Block) {
        const int width = std::min(Block, vectors - first);
        double* panel = PanelStart(bySender, Lanes, units, first);
        for (int j = 0; j < units; ++j) {
            const auto a = Splat<Lanes>(act[j]);
            double* row = panel + static_cast<std::ptrdiff_t>(j) * width * Lanes;
            for (int v = 0; v < width; ++v)
                Store<Lanes>(row + v * Lanes, Load<Lanes>(row + v * Lanes) +
                                                  Load<Lanes>(rate + (first + v) * Lanes) * a);
        }
    }
    for (int i = 0; i < units; ++i)
        bySender[BySenderIndex<Lanes, Block>(units, vectors, i, i)] = net.Weights[i][i];
    net.Weights.ClearWriteMark();
}

// The kernels as a path calls them: the classic size has code of its own, with every
// loop's length known (and ClassicBlock chosen for it); every other size runs the same
// template with the size read at run time.
template <int Lanes, int Block, int ClassicBlock>
void SettleAnySize(NetworkState& net, std::span<const double> input,
                   const ModelParameters& params) {
    if (net.Units() == kDefaultUnits)
        SettleLanes<Lanes, ClassicBlock, kDefaultUnits>(net, input, params);
    else
        SettleLanes<Lanes, Block>(net, input, params);
}

template <int Lanes, int Block, int ClassicBlock>
void CorrectWeightsAnySize(NetworkState& net, const ModelParameters& params) {
    if (net.Units() == kDefaultUnits)
        CorrectWeightsLanes<Lanes, ClassicBlock, kDefaultUnits>(net, params);
    else
        CorrectWeightsLanes<Lanes, Block>(net, params);
}

}  // namespace
}  // namespace kelvane::vector_kernels
