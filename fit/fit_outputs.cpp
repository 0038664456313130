/*
 * Writes a finished fit as text: the command that asks for it, the fitted experiment as TOML under
 * a commented account of the fit, and two CSV tables. The trace table has a row per evaluation,
 * the summary table a row per observed point. Every function only builds and returns a string or
 * an experiment, so writing files is left to the caller. Values are matched to free parameters by
 * index, so the result must come from the same problem that is passed with it.
 */
#include "fit/fit_outputs.h"

#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "experiment/value_text.h"
#include "results/csv.h"
#include "results/number_text.h"

namespace kelvane {

namespace {

// Gives AppendDouble's form as a string of its own, for use inside a concatenation.
std::string Real(double value) {
    std::string text;
    AppendDouble(text, value);
    return text;
}

}  // namespace

// Options come in a fixed order, so equal requests give equal text. The optional ones are left out
// when unset: an empty experiment file, or a bootstrap of 0.
std::string FitCommandText(const FitRequest& request) {
    std::string command = "kelvane-batch fit";
    const auto add = [&](const char* option, const std::string& value) {
        command += ' ';
        command += option;
        command += ' ';
        // Quoted as a shell reads it when it holds anything but plain characters.
        if (!value.empty() &&
            value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                    "._-+=:/,") == std::string::npos) {
            command += value;
            return;
        }
        // An empty value also comes here and becomes '', so that the option before it still has an
        // argument.
        command += '\'';
        // Nothing can be escaped inside single quotes, so a quote in the value closes them, adds
        // an escaped quote and opens them again: it's becomes 'it'\''s'.
        for (char c : value)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    };
    add("--data", request.dataFile);
    if (!request.experimentFile.empty())
        add("--experiment", request.experimentFile);
    for (const std::string& setting : request.settings)
        add("--set", setting);
    for (const std::string& free : request.free)
        add("--free", free);
    add("--runs", std::to_string(request.runs));
    add("--seed", std::to_string(request.seed));
    add("--link", request.link);
    add("--method", request.method);
    add("--max-evaluations", std::to_string(request.maxEvaluations));
    if (request.bootstrap > 0)
        add("--bootstrap", std::to_string(request.bootstrap));
    return command;
}

// Sets the best values in a copy of `base`, in the order of the free parameters; `result.best`
// must hold one for each.
Experiment FittedExperiment(const Experiment& base, const FitProblem& problem,
                            const FitResult& result) {
    Experiment fitted = base;
    for (std::size_t i = 0; i < problem.free.size(); ++i)
        SetParameterValue(fitted, problem.free[i].key, result.best[i]);
    return fitted;
}

// Every line about the fit starts with #, so a TOML reader sees only the experiment that follows.
// `bootstrap` may be null.
std::string FitTomlText(const Experiment& fitted, const FitRequest& request,
                        const FitProblem& problem, const FitResult& result,
                        const BootstrapResult* bootstrap) {
    const FitEvaluation& best = result.bestEvaluation;
    std::string text = "# Fitted by: " + FitCommandText(request) + "\n";
    text += "# objective: " + Real(best.objective) +
            (problem.data.hasSem ? " (sum of squared residuals, each divided by sem²)"
                                 : " (sum of squared residuals)");
    if (best.penalised)
        text += ", the penalty of runs that mostly did not reach the end";
    // The line break stands at the front because the objective's line may or may not have gained
    // the penalty clause; the link's line is ended the same way by the data line.
    text += "\n# link: " + std::string(FitLinkName(problem.link));
    if (problem.link == FitLink::Linear)
        text += ", observed = a * score + b with a = " + Real(best.a) + ", b = " + Real(best.b);
    text += "\n# data: " + request.dataFile + ", SHA-256 " + problem.data.sha256 + "\n";
    text += "# evaluations: ";
    // Counts trace rows, so evaluations answered from an earlier one are included.
    AppendInteger(text, result.trace.size());
    text += "\n";
    for (std::size_t i = 0; i < problem.free.size(); ++i)
        text += "# fitted: " + problem.free[i].key + " = " + Real(result.best[i]) + " in [" +
                ShortestText(problem.free[i].low) + ", " + ShortestText(problem.free[i].high) +
                "]\n";
    // A bootstrap without replicates has no intervals, and indexing them by parameter would then
    // run past the end.
    if (bootstrap != nullptr && !bootstrap->intervals.empty()) {
        for (std::size_t i = 0; i < problem.free.size(); ++i)
            text += "# 95% interval: " + problem.free[i].key + " from " +
                    Real(bootstrap->intervals[i].low) + " to " +
                    Real(bootstrap->intervals[i].high) + " (percentiles of " +
                    std::to_string(bootstrap->replicates.size()) + " residual-bootstrap refits)\n";
    }
    text += "\n";
    text += ExperimentToToml(fitted);
    return text;
}

// Two free parameters make seven columns: evaluation, stage, the two values, objective, a and b. A
// repeated evaluation is written like the others, with the numbers copied from the first.
std::string FitTraceText(const FitProblem& problem, const FitResult& result) {
    std::string text = "evaluation,stage";
    for (const FreeParameter& free : problem.free) {
        text += ',';
        AppendCsvField(text, free.key);
    }
    text += ",objective,a,b\n";
    for (const TraceRow& row : result.trace) {
        AppendInteger(text, static_cast<std::uint64_t>(row.evaluation));
        text += ',';
        text += row.stage;
        for (double value : row.values)
            text += ',' + Real(value);
        text += ',' + Real(row.objective) + ',' + Real(row.a) + ',' + Real(row.b) + '\n';
    }
    return text;
}

// The header and the rows test the same flags and must change together. One condition key and a
// pattern column make nine columns: the key, block, pattern and the six that are always there.
std::string FitSummaryText(const FitProblem& problem, const FitResult& result) {
    std::string text;
    for (const std::string& key : problem.data.conditionKeys) {
        AppendCsvField(text, key);
        text += ',';
    }
    text += problem.data.hasPattern ? "block,pattern," : "block,";
    text += "n,model_mean,model_sem,fitted,observed,observed_sem\n";
    const FitEvaluation& best = result.bestEvaluation;
    for (std::size_t c = 0; c < problem.data.conditions.size(); ++c) {
        const FitCondition& condition = problem.data.conditions[c];
        for (const ObservedPoint& point : condition.points) {
            // These fill the columns named by conditionKeys, so they must be in the same order and
            // number.
            for (const std::string& value : condition.values) {
                AppendCsvField(text, value);
                text += ',';
            }
            AppendInteger(text, static_cast<std::uint64_t>(point.block));
            text += ',';
            if (problem.data.hasPattern) {
                AppendCsvField(text, condition.patternNames[point.pattern]);
                text += ',';
            }
            const BlockStatistics& row = best.row(c, point);
            AppendInteger(text, row.n);
            text += ',';
            // A missing mean or sem leaves its field empty while the comma is still written, which
            // keeps later columns in place.
            if (row.mean)
                text += Real(*row.mean);
            text += ',';
            if (row.sem)
                text += Real(*row.sem);
            text += ',';
            // The model's mean in the units of the data: a mean of 3 with a = 2 and b = 1 is
            // written as 7.
            if (row.mean)
                text += Real(best.a * *row.mean + best.b);
            text += ',' + Real(point.mean) + ',';
            // The observed_sem column stays in the header even when the data have none; its fields
            // are then empty.
            if (problem.data.hasSem)
                text += Real(point.sem);
            text += '\n';
        }
    }
    return text;
}

}  // namespace kelvane
