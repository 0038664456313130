#pragma once
// Experiment files: TOML that describes the model and the schedule. Every key is
// optional and takes its default when missing; unknown keys, wrong types and
// values out of range are errors, each one line naming the file, the line and
// column, the key, what is allowed and what was found. The keys are those of the
// parameter table (parameter_table.h).

#include <filesystem>
#include <string>
#include <string_view>

#include "experiment/experiment.h"

namespace kelvane {

// Reads an experiment file; a target pattern file it names is read relative to
// the file's folder. A file of zero bytes is refused (it is most likely a write
// that never happened); a file of comments only is the default experiment. A
// manifest, which holds the experiment it ran as text under [experiment] toml,
// reads as that experiment. Throws ExperimentError.
Experiment LoadExperiment(const std::filesystem::path& file);

// Reads an experiment from TOML text. `nameForMessages` places the messages;
// pattern files are read relative to `baseDir`. Empty text is the default
// experiment; a manifest's text is the experiment it holds. Throws ExperimentError.
Experiment ParseExperiment(std::string_view tomlText, const std::filesystem::path& nameForMessages,
                           const std::filesystem::path& baseDir);

// The experiment as TOML with every key, in the layout of the shipped files;
// reals in their shortest exact form, the target pattern inline, so that the text
// alone gives back the same experiment (without targetPatternSource). Left out: a
// key the tables stand in for (LeftOutOfToml), and a key omitted at its default
// (ParameterInfo::omittedAtDefault) that holds it.
std::string ExperimentToToml(const Experiment& experiment);

}  // namespace kelvane
