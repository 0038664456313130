/*
 * Reads observed values from CSV text into conditions, each holding its own experiment and the
 * points measured under it. The header is settled first and fixes which column plays which role;
 * the rows are then read one by one against it. A row either joins the condition with the same key
 * values or opens a new one, and its block and pattern are checked against that condition's
 * experiment rather than the base one. The first problem throws FitInputError, so a caller gets
 * complete data or none.
 */
#include "fit/observed_data.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "experiment/experiment_error.h"
#include "experiment/number_reading.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/text_file.h"
#include "fit/fit_input_error.h"
#include "results/csv.h"
#include "results/pattern_names.h"
#include "results/sha256.h"
#include "results/summary_file_format.h"

namespace kelvane {

namespace {

// Throws the message made of `parts`, written one after the other.
[[noreturn]] void Refuse(std::initializer_list<std::string_view> parts) {
    std::string message;
    for (std::string_view part : parts)
        message += part;
    throw FitInputError(message);
}

// Positions of the header's columns, by which each row's fields are picked out. An absent sem or
// pattern is a column the file does not have.
struct Columns {
    std::size_t block = 0;
    std::size_t mean = 0;
    std::optional<std::size_t> sem;
    std::optional<std::size_t> pattern;
    // (column, key) of each condition column.
    std::vector<std::pair<std::size_t, std::string>> conditions;
    // Whether the file is a summary of kelvane-batch.
    bool summary = false;
};

// The columns a summary holds besides those observed values are read from
// (block, pattern, mean, sem): the runs, the spread and the interval, and
// whether the block showed the pattern.
bool SummaryOnlyColumn(std::string_view name) {
    // These four are also part of a summary's header, so they must be let through before the
    // search below would find them.
    if (name == "block" || name == "pattern" || name == "mean" || name == "sem")
        return false;
    // Both layouts are searched, since a summary of several patterns may have columns that one of
    // a single pattern lacks.
    for (const bool several : {false, true}) {
        for (const SummaryFileColumn& column : SummaryFileColumns(several)) {
            if (column.name == name)
                return true;
        }
    }
    return false;
}

// Whether `header` is a summary's, as kelvane-batch --summary writes it: a
// sweep's keys (if any), then the columns of a summary of one pattern or of
// several, in the writer's order.
bool IsSummaryHeader(const std::vector<std::string>& header) {
    // The fixed columns are compared with the end of the header, because a sweep's keys stand
    // before them. Those leading names are not judged here; ReadHeader checks them like any other
    // column.
    for (const bool several : {false, true}) {
        const std::span<const SummaryFileColumn> columns = SummaryFileColumns(several);
        if (header.size() >= columns.size() &&
            std::equal(columns.begin(), columns.end(),
                       header.end() - static_cast<long>(columns.size()),
                       [](const SummaryFileColumn& column, const std::string& name) {
                           return column.name == name;
                       }))
            return true;
    }
    return false;
}

// Gives every column one role or refuses it. The summary question is answered before the loop,
// because a column such as the interval's is accepted or refused depending on the header as a
// whole.
Columns ReadHeader(const std::vector<std::string>& header, const std::string& where,
                   const std::vector<FreeParameter>& free) {
    Columns columns;
    columns.summary = IsSummaryHeader(header);
    std::optional<std::size_t> block;
    std::optional<std::size_t> mean;
    // The two columns every file needs are asked for first: a file without
    // them is most likely not observed values at all.
    for (const char* needed : {"block", "mean"}) {
        if (std::find(header.begin(), header.end(), needed) == header.end())
            throw FitInputError(where + ": no " + needed +
                                " column; the header needs block and mean");
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string& name = header[i];
        // Only the names to the left are counted, so the second of two equal columns is the one
        // refused. Without this a repeated mean would silently replace the first.
        const bool seen =
            std::count(header.begin(), header.begin() + static_cast<long>(i), name) > 0;
        if (seen)
            Refuse({where, ": the column ", name, " appears twice"});
        if (name == "block") {
            block = i;
        } else if (name == "mean") {
            mean = i;
        } else if (name == "sem") {
            columns.sem = i;
        } else if (name == "pattern") {
            columns.pattern = i;
        } else if (SummaryOnlyColumn(name)) {
            // A summary is fitted as it is: its mean and sem are the observed
            // values, the rest tells of them.
            if (!columns.summary) {
                std::string message = where;
                message += ": the column ";
                message += name;
                message +=
                    " is a column of kelvane-batch's summary, which is read as data only "
                    "with the summary's whole header (";
                message += SummaryFileColumnList(false);
                message += ", or with several patterns ";
                message += SummaryFileColumnList(true);
                message +=
                    "); other data have block, mean, optionally sem and pattern, and "
                    "experiment keys";
                throw FitInputError(message);
            }
        } else if (FindParameter(name) == nullptr) {
            Refuse({where, ": the column ", name,
                    " is neither block, mean, sem nor pattern, and not an experiment key (",
                    UnknownKeyMessage(name), ")"});
        } else if (std::any_of(free.begin(), free.end(),
                               [&](const FreeParameter& f) { return f.key == name; })) {
            Refuse({where, ": the column ", name,
                    " sets a key that --free varies; a key is either fitted or set"});
        } else {
            columns.conditions.emplace_back(i, name);
        }
    }
    // Both columns were found above, so the fallback 0 is never taken.
    columns.block = block.value_or(0);
    columns.mean = mean.value_or(0);
    return columns;
}

// "A, B, C" or, for many, the first few and how many more.
std::string NameList(const std::vector<std::string>& names) {
    // Keeps a message to one readable line: eight names are written as the first six and " and 2
    // more".
    constexpr std::size_t kShown = 6;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
        list += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kShown)
        list += " and " + std::to_string(names.size() - kShown) + " more";
    return list;
}

// Sets one row's condition values on a copy of the base experiment; values[i] belongs to
// columns.conditions[i], so both must keep the same order.
Experiment ConditionExperiment(const Experiment& experiment, const Columns& columns,
                               const std::vector<std::string>& values, const std::string& where) {
    Experiment condition = experiment;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& key = columns.conditions[i].second;
        try {
            SetParameter(condition, key, values[i]);
        } catch (const ExperimentError& error) {
            Refuse({where, ": ", key, ": ", error.what()});
        }
    }
    // Checked only after all keys are set, since a rule across keys can fail halfway through a
    // combination that is valid as a whole.
    if (const auto problem = FindCrossKeyProblem(condition))
        throw FitInputError(where + ": " + problem->message);
    return condition;
}

}  // namespace

// Works in two passes: the text is cut into lines, then the header and the rows are read from
// them. The order of conditions and of their points follows the file.
ObservedData ParseObservedData(const std::string& text, const std::string& name,
                               const Experiment& experiment,
                               const std::vector<FreeParameter>& free) {
    ObservedData data;
    // Taken from the text as passed in, before line ends are stripped, so a change of line ends
    // changes the hash too.
    data.sha256 = Sha256Hex(text);
    std::vector<std::string> lines;
    std::size_t from = 0;
    // A line break at the very end adds no empty line, since the loop stops once from reaches the
    // text's size. Because lines are cut before the fields are split, a quoted field cannot run
    // over a line break.
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    if (lines.empty())
        throw FitInputError(name + ": empty; the header needs block and mean");
    const std::optional<std::vector<std::string>> header = SplitCsv(lines.front());
    if (!header)
        throw FitInputError(name + ":1: a quoted field is left open");
    const Columns columns = ReadHeader(*header, name + ":1", free);
    data.hasSem = columns.sem.has_value();
    data.hasPattern = columns.pattern.has_value();
    // With a single pattern the column may be left out, and each point keeps the default index 0.
    if (const std::vector<std::string> names = PatternNames(experiment.parameters.model);
        !data.hasPattern && names.size() > 1)
        Refuse({name, ":1: the experiment has ", std::to_string(names.size()), " patterns (",
                NameList(names), "); a pattern column must say which one each row observes"});
    for (const auto& [column, key] : columns.conditions)
        data.conditionKeys.push_back(key);

    std::size_t passedOver = 0;
    // Index 0 is the header. Blank lines are skipped but still counted, so l + 1 is the line
    // number an editor shows.
    for (std::size_t l = 1; l < lines.size(); ++l) {
        if (lines[l].empty())
            continue;
        const std::string where = name + ":" + std::to_string(l + 1);
        const std::optional<std::vector<std::string>> fields = SplitCsv(lines[l]);
        if (!fields)
            throw FitInputError(where + ": a quoted field is left open");
        if (fields->size() != header->size())
            throw FitInputError(where + ": " + std::to_string(fields->size()) +
                                " fields; the header has " + std::to_string(header->size()));
        // A summary leaves the mean empty where no run reached the block, and
        // the sem where one did: such a row has no value, or none whose
        // precision is known, to fit.
        if (columns.summary &&
            ((*fields)[columns.mean].empty() || (*fields)[*columns.sem].empty())) {
            // Skipped before a condition is looked up, so a condition is created only for a row
            // that gives it a point. The count only serves to choose the message at the end.
            ++passedOver;
            continue;
        }
        std::vector<std::string> values;
        values.reserve(columns.conditions.size());
        for (const auto& [column, key] : columns.conditions)
            values.push_back((*fields)[column]);
        // Conditions are matched by the text of their values, not by number: "8" and "8.0" make
        // two conditions. Without condition columns the lists are all empty and every row shares
        // one condition.
        auto condition = std::find_if(data.conditions.begin(), data.conditions.end(),
                                      [&](const FitCondition& c) { return c.values == values; });
        if (condition == data.conditions.end()) {
            Experiment conditionExperiment =
                ConditionExperiment(experiment, columns, values, where);
            std::vector<std::string> patternNames =
                PatternNames(conditionExperiment.parameters.model);
            data.conditions.push_back(
                {values, std::move(conditionExperiment), std::move(patternNames), {}});
            // Adding to the vector may move its elements, so the iterator is taken afresh.
            condition = data.conditions.end() - 1;
        }
        ObservedPoint point;
        const std::string& blockText = (*fields)[columns.block];
        const std::optional<int> block = ReadNumber<int>(blockText);
        // Taken from the condition's experiment, since a condition column may change the schedule.
        // With 20 blocks, 0 to 20 are accepted.
        const int blocks = condition->experiment.parameters.schedule.blocks;
        if (!block)
            Refuse({where, ": block must be a whole number; found '", blockText, "'"});
        if (*block < 0 || *block > blocks)
            Refuse({where, ": block ", blockText,
                    " is outside the experiment, whose blocks are 0 (the prepared network) to ",
                    std::to_string(blocks)});
        point.block = *block;
        const std::string& meanText = (*fields)[columns.mean];
        const std::optional<double> mean = ReadFiniteNumber(meanText);
        if (!mean)
            Refuse({where, ": mean must be a finite number; found '", meanText, "'"});
        point.mean = *mean;
        // Without the column point.sem stays 0, which marks the residual as unweighted; a 0 in the
        // file is refused, so the two cannot be confused.
        if (columns.sem) {
            const std::string& semText = (*fields)[*columns.sem];
            const std::optional<double> sem = ReadFiniteNumber(semText);
            if (!sem)
                Refuse({where, ": sem must be a finite number; found '", semText, "'"});
            if (!(*sem > 0.0))
                Refuse({where,
                        ": sem must be above 0, since each squared residual is divided by sem²; "
                        "found ",
                        semText});
            point.sem = *sem;
        }
        if (columns.pattern) {
            const std::string& patternText = (*fields)[*columns.pattern];
            // The names are the condition's own, as its keys may alter the patterns. The match is
            // exact, and the position found becomes the point's index.
            const std::vector<std::string>& names = condition->patternNames;
            const auto found = std::find(names.begin(), names.end(), patternText);
            if (found == names.end())
                Refuse({where, ": pattern '", patternText,
                        "' is not one of the experiment's patterns (", NameList(names), ")"});
            point.pattern = static_cast<std::size_t>(found - names.begin());
        }
        condition->points.push_back(point);
    }
    // Separates a summary whose rows were all passed over from a file with nothing below its
    // header, which gets the plainer message that follows.
    if (data.conditions.empty() && passedOver > 0)
        throw FitInputError(name +
                            ": no row of the summary has a mean and a sem (blocks that "
                            "fewer than two runs reached have none); nothing to fit");
    if (data.conditions.empty())
        throw FitInputError(name + ": no observed values below the header");
    return data;
}

// A failure to read the file is rethrown as FitInputError with the file's name, so callers meet
// one kind of error for both reading and parsing.
ObservedData ReadObservedData(const std::filesystem::path& file, const Experiment& experiment,
                              const std::vector<FreeParameter>& free) {
    std::string text;
    try {
        text = ReadTextFile(file);
    } catch (const ExperimentError& error) {
        throw FitInputError(file.string() + ": " + error.what());
    }
    return ParseObservedData(text, file.string(), experiment, free);
}

}  // namespace kelvane
