/*
 * Turns the text of a pattern file into numbers and holds them, like numbers given inline, to one
 * range rule. ReadTargetPatternFile loads the text and passes it to ParseTargetPattern, while
 * CheckTargetPattern takes values that are already parsed. Both checks build their message with
 * Refusal, so they differ only in how they place the number: by file and line, or by its position
 * in the list.
 */
#include "experiment/target_pattern_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "experiment/experiment_error.h"
#include "experiment/number_reading.h"
#include "experiment/text_file.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

constexpr std::string_view kAllowed = " must be finite and in [-1, 1]; found ";
constexpr std::string_view kSeparators = ", \t\r\n";

bool Allowed(double value) { return std::isfinite(value) && value >= -1.0 && value <= 1.0; }

// "target.pattern numbers must be finite and in [-1, 1]; found 2"
std::string Refusal(const PatternWords& words, std::string_view found) {
    return std::string(words.numbers).append(kAllowed).append(found);
}

}  // namespace

// Runs of separators count as one, so "0.5,, 1" gives two numbers and a text of separators alone
// gives an empty vector.
std::vector<double> ParseTargetPattern(std::string_view text, std::string_view fileName,
                                       const PatternWords& words) {
    std::vector<double> values;
    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        if (kSeparators.find(text[at]) != std::string_view::npos) {
            // Only '\n' advances the line, so a "\r\n" ending counts once.
            line += text[at] == '\n';
            ++at;
            continue;
        }
        // The last word may run to the end of the text, where find_first_of gives npos; std::min
        // turns that into the text's size.
        const std::size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
        const std::string_view word = text.substr(at, end - at);
        const std::optional<double> value = ReadNumber<double>(word);
        const std::string where = " at " + std::string(fileName) + ":" + IntegerText(line);
        if (!value)
            throw ExperimentError(Refusal(words, TomlQuoted(word)) + where);
        if (!Allowed(*value))
            throw ExperimentError(Refusal(words, ShortestText(*value)) + where);
        values.push_back(*value);
        at = end;
    }
    return values;
}

std::vector<double> ReadTargetPatternFile(const std::filesystem::path& file, const PatternWords& words) {
    std::string text;
    try {
        text = ReadTextFile(file);
    } catch (const ExperimentError& problem) {
        // ReadTextFile's messages do not name the file, so the name is added here. Parsing stays
        // outside the try because its messages already carry file and line.
        throw PlacedError(std::string(words.file) + " " + file.string(), problem);
    }
    return ParseTargetPattern(text, file.string(), words);
}

void CheckTargetPattern(const std::vector<double>& values, const PatternWords& words) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!Allowed(values[i]))
            throw ExperimentError(Refusal(words, ShortestText(values[i])) + " (number " +
                                  std::to_string(i + 1) + ")");
}

}  // namespace kelvane
