/*
 * Takes one fuzzer input through reading, writing, reading again and writing again, and reports
 * the first step that breaks the round trip. The input is cut into experiment text, settings and
 * pattern text, and the files go into the scratch folder, where both readings look for them.
 */
#include "fuzz/experiment_property.h"

#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "fuzz/reader_fuzzing.h"

namespace kelvane::fuzz {

namespace {

// Empty lines in the middle are kept, while a final line break adds none: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The experiment file, then every --set in order, then the checks across keys,
// as kelvane-batch builds the experiment of a batch without a sweep.
Experiment ReadAsTheBatchToolDoes(const std::filesystem::path& file,
                                  const std::vector<std::string>& settings) {
    Experiment experiment = LoadExperiment(file);
    ApplySettings(experiment, settings);
    ValidateExperiment(experiment, settings.empty() ? file.string() : "--set");
    return experiment;
}

}  // namespace

std::string CheckExperimentProperty(std::span<const std::uint8_t> data) {
    // The text is cut at "%%set" first; without that line the pattern mark is sought in the whole
    // input and there are no settings.
    const SplitText parts = SplitAtLine(InputText(data), "%%set");
    const SplitText rest = SplitAtLine(parts.found ? parts.after : parts.before, "%%pattern");
    const std::string_view toml = parts.found ? parts.before : rest.before;
    const std::vector<std::string> settings =
        parts.found ? Lines(rest.before) : std::vector<std::string>{};

    const std::filesystem::path file = ScratchFolder() / "experiment.toml";
    WriteScratchFile(file, toml);
    // Written for every input, so that a pattern from an earlier one is not read by mistake.
    WriteScratchFile(ScratchFolder() / "pattern.csv", rest.after);

    Experiment experiment;
    try {
        experiment = ReadAsTheBatchToolDoes(file, settings);
    } catch (const ExperimentError& refusal) {
        // Being refused is a valid outcome; only the form of the refusal is judged.
        return RefusalProblem(refusal);
    }

    const std::string text = ExperimentToToml(experiment);
    Experiment again;
    try {
        again = ParseExperiment(text, "written", ScratchFolder());
    } catch (const ExperimentError& refusal) {
        return "the accepted experiment was written as text that is refused: " +
               std::string(refusal.what()) + "\n" + text;
    }
    // The written text holds the pattern itself, not the file it came from.
    experiment.targetPatternSource.clear();
    if (!(again == experiment))
        return "the accepted experiment was written as text that reads as another one:\n" + text;
    // Comparing the texts as well catches differences in writing that equality of the experiments
    // does not show.
    if (const std::string twice = ExperimentToToml(again); twice != text)
        return "the experiment read back is written as other text:\n" + text + "\n---\n" + twice;
    return {};
}

}  // namespace kelvane::fuzz
