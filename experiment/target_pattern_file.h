#pragma once
// A target pattern given by the experiment: one number per unit, each finite and
// in [-1, 1], in a text file (numbers separated by commas, spaces, tabs or
// newlines) or inline in the experiment file. The count is checked against the
// units with the other keys (ValidateExperiment), since the units may be set later.

#include <filesystem>
#include <string_view>
#include <vector>

namespace kelvane {

// How the messages name the numbers and their file: the target's key, or, for
// a [[pattern]] table, its own keys (the table's name goes before them).
struct PatternWords {
    std::string_view numbers = "target.pattern numbers";
    std::string_view file = "target.pattern file";
};

// The numbers of a pattern file's text, read locale-free. `fileName` appears in
// messages with the line of the offending number. Throws ExperimentError.
std::vector<double> ParseTargetPattern(std::string_view text, std::string_view fileName,
                                       const PatternWords& words = {});

// Reads and parses a pattern file. Throws ExperimentError naming the file.
std::vector<double> ReadTargetPatternFile(const std::filesystem::path& file,
                                          const PatternWords& words = {});

// Checks numbers given inline; messages give the offending number's position (from 1).
void CheckTargetPattern(const std::vector<double>& values, const PatternWords& words = {});

}  // namespace kelvane
