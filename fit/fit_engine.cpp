#include "fit/fit_engine.h"

#include <nlopt.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>

#include "fit/fit_input_error.h"

namespace kelvane {

namespace {

struct SearchState {
    const FitSettings* settings = nullptr;
    const CandidateObjective* objective = nullptr;
    const EvaluationObserver* observer = nullptr;
    std::string_view stage;
    FitResult result;
    bool haveBest = false;
    // Whether the user stopped the fit inside an evaluation.
    bool stopped = false;
    // The trace row of the first evaluation of each point, by the bits of its
    // values: a point is the same only when every bit is.
    std::map<std::vector<std::uint64_t>, std::size_t> evaluated;
};

std::vector<std::uint64_t> Bits(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    bits.reserve(values.size());
    for (double value : values)
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    return bits;
}

double Objective(unsigned n, const double* x, double* /*gradient*/, void* data) {
    auto& state = *static_cast<SearchState*>(data);
    std::vector<double> values(x, x + n);
    // The optimisers stay within the box, but a polish may step onto its faces
    // by rounding; the key's own range holds the whole box.
    for (std::size_t i = 0; i < n; ++i)
        values[i] = std::clamp(values[i], state.settings->problem.free[i].low,
                               state.settings->problem.free[i].high);
    TraceRow row;
    row.evaluation = static_cast<int>(state.result.trace.size()) + 1;
    row.stage = state.stage;
    row.values = values;
    const auto [earlier, fresh] =
        state.evaluated.try_emplace(Bits(values), state.result.trace.size());
    if (!fresh) {
        // The same bits as before, without a run: a repeat can never be a new
        // best, since the first of equal objectives stays the best.
        const TraceRow& first = state.result.trace[earlier->second];
        row.objective = first.objective;
        row.a = first.a;
        row.b = first.b;
        row.repeatOf = first.evaluation;
    } else {
        FitEvaluation evaluation;
        try {
            evaluation = (*state.objective)(values);
        } catch (const FitStopped&) {
            state.evaluated.erase(earlier);
            state.stopped = true;
            throw nlopt::forced_stop();
        }
        row.objective = evaluation.objective;
        row.a = evaluation.a;
        row.b = evaluation.b;
        // The first of equal objectives stays the best, so the result follows
        // the path alone.
        if (!state.haveBest || evaluation.objective < state.result.bestEvaluation.objective) {
            state.haveBest = true;
            state.result.best = values;
            state.result.bestEvaluation = std::move(evaluation);
        }
    }
    state.result.trace.push_back(row);
    if (*state.observer)
        (*state.observer)(row, state.result.bestEvaluation.objective);
    return row.objective;
}

nlopt::algorithm GlobalAlgorithm(GlobalStage stage) {
    return stage == GlobalStage::DirectL ? nlopt::GN_DIRECT_L : nlopt::GN_CRS2_LM;
}

nlopt::algorithm LocalAlgorithm(LocalStage stage) {
    return stage == LocalStage::Subplex ? nlopt::LN_SBPLX : nlopt::LN_BOBYQA;
}

// Runs one stage from `start` with at most `evaluations` evaluations.
void RunStage(SearchState& state, nlopt::algorithm algorithm, std::string_view stage,
              std::vector<double> start, int evaluations) {
    const std::vector<FreeParameter>& free = state.settings->problem.free;
    const unsigned n = static_cast<unsigned>(free.size());
    // BOBYQA needs two dimensions at least; a single free parameter is
    // polished by Subplex, which works in one.
    if (algorithm == nlopt::LN_BOBYQA && n < 2)
        algorithm = nlopt::LN_SBPLX;
    nlopt::opt opt(algorithm, n);
    std::vector<double> low;
    std::vector<double> high;
    std::vector<double> step;
    for (const FreeParameter& parameter : free) {
        low.push_back(parameter.low);
        high.push_back(parameter.high);
        step.push_back((parameter.high - parameter.low) / 10.0);
    }
    opt.set_lower_bounds(low);
    opt.set_upper_bounds(high);
    opt.set_maxeval(evaluations);
    if (stage == "local")
        opt.set_initial_step(step);
    // A candidate's objective moves in steps (the scores of finitely many
    // networks), so the search ends by its budget or by a tiny relative change.
    opt.set_xtol_rel(1e-6);
    state.stage = stage;
    opt.set_min_objective(Objective, &state);
    try {
        double value = 0.0;
        opt.optimize(start, value);
    } catch (const nlopt::forced_stop&) {
        if (state.stopped)
            throw FitStopped{};
    } catch (const nlopt::roundoff_limited&) {
        // The best point so far stands.
    }
}

}  // namespace

FitMethod ParseFitMethod(std::string_view text) {
    const std::size_t plus = text.find('+');
    const std::string_view global = text.substr(0, plus);
    const std::string_view local = plus == std::string_view::npos ? "none" : text.substr(plus + 1);
    FitMethod method;
    const std::string allowed =
        "--method " + std::string(text) +
        ": expected GLOBAL+LOCAL, GLOBAL one of crs2, direct-l, none and LOCAL one of bobyqa, "
        "subplex, none (not both none), for example crs2+bobyqa";
    if (global == "crs2")
        method.global = GlobalStage::Crs2;
    else if (global == "direct-l")
        method.global = GlobalStage::DirectL;
    else if (global == "none")
        method.global = GlobalStage::None;
    else
        throw FitInputError(allowed);
    if (local == "bobyqa")
        method.local = LocalStage::Bobyqa;
    else if (local == "subplex")
        method.local = LocalStage::Subplex;
    else if (local == "none")
        method.local = LocalStage::None;
    else
        throw FitInputError(allowed);
    if (method.global == GlobalStage::None && method.local == LocalStage::None)
        throw FitInputError(allowed);
    return method;
}

std::string FitMethodName(const FitMethod& method) {
    static constexpr const char* kGlobal[] = {"none", "crs2", "direct-l"};
    static constexpr const char* kLocal[] = {"none", "bobyqa", "subplex"};
    return std::string(kGlobal[static_cast<int>(method.global)]) + "+" +
           kLocal[static_cast<int>(method.local)];
}

FitResult RunFit(const FitSettings& settings, const EvaluationObserver& observer,
                 const FitKeepGoing& keepGoing) {
    return RunSearch(
        settings,
        [&](std::span<const double> values) {
            return EvaluateFit(settings.problem, values, keepGoing);
        },
        observer);
}

FitResult RunSearch(const FitSettings& settings, const CandidateObjective& objective,
                    const EvaluationObserver& observer) {
    SearchState state;
    state.settings = &settings;
    state.objective = &objective;
    state.observer = &observer;
    std::vector<double> start;
    start.reserve(settings.problem.free.size());
    for (const FreeParameter& parameter : settings.problem.free)
        start.push_back(parameter.startValue());

    const bool both =
        settings.method.global != GlobalStage::None && settings.method.local != LocalStage::None;
    const int globalBudget = both ? (2 * settings.maxEvaluations + 2) / 3 : settings.maxEvaluations;
    // CRS2 draws its population from NLopt's generator: seeded here, before
    // each fit, so the path depends on the fit's seed alone.
    nlopt::srand(settings.problem.seed);
    if (settings.method.global != GlobalStage::None)
        RunStage(state, GlobalAlgorithm(settings.method.global), "global", start, globalBudget);
    const int used = static_cast<int>(state.result.trace.size());
    if (settings.method.local != LocalStage::None && settings.maxEvaluations > used) {
        const std::vector<double> from = state.haveBest ? state.result.best : start;
        RunStage(state, LocalAlgorithm(settings.method.local), "local", from,
                 settings.maxEvaluations - used);
    }
    return std::move(state.result);
}

}  // namespace kelvane
