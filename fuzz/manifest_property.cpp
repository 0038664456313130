#include "fuzz/manifest_property.h"

#include <optional>
#include <string>

#include "experiment/experiment_error.h"
#include "fuzz/reader_fuzzing.h"
#include "results/batch_limits.h"
#include "results/manifest.h"
#include "results/sweep.h"

namespace kelvane::fuzz {

namespace {

// What differs between two manifests, field by field; "" when nothing: what
// decides the results (as a merge compares shards), then the shard and the outputs.
std::string Difference(const Manifest& a, const Manifest& b) {
    if (const std::optional<std::string> batch = BatchDifference(a, b))
        return *batch;
    if (a.shard != b.shard)
        return "the shard";
    if (a.outputs != b.outputs)
        return "the outputs";
    return {};
}

// The conditions of the batch the manifest describes, as a repeat or a merge makes them.
std::size_t Conditions(const Manifest& manifest) {
    return SweepConditions(manifest.experiment, manifest.sweeps, manifest.settings).size();
}

}  // namespace

std::string CheckManifestProperty(std::span<const std::uint8_t> data) {
    const std::filesystem::path file = ScratchFolder() / "runs.manifest.toml";
    WriteScratchFile(file, InputText(data));

    Manifest manifest;
    std::size_t conditions = 0;
    try {
        manifest = ReadManifest(file);
        conditions = Conditions(manifest);
    } catch (const ManifestError& refusal) {
        return RefusalProblem(refusal);
    } catch (const ExperimentError& refusal) {
        return RefusalProblem(refusal);
    }

    if (conditions == 0)
        return "a manifest of a batch of no conditions was accepted";
    if (manifest.runs < 1 || manifest.runs > kMaxRuns)
        return "a manifest of " + std::to_string(manifest.runs) + " runs was accepted";
    if (manifest.shard && manifest.shard->count > manifest.runs)
        return "a manifest of " + std::to_string(manifest.shard->count) + " shards of " +
               std::to_string(manifest.runs) + " runs was accepted";

    const std::string text = ManifestToToml(manifest);
    Manifest again;
    try {
        again = ParseManifest(text, "written");
    } catch (const ManifestError& refusal) {
        return "the accepted manifest was written as text that is refused: " +
               std::string(refusal.what()) + "\n" + text;
    }
    // The written experiment holds its pattern itself, not the file it came from.
    manifest.experiment.targetPatternSource.clear();
    if (const std::string differs = Difference(manifest, again); !differs.empty())
        return "the accepted manifest was written as text that reads with another " + differs +
               ":\n" + text;
    if (const std::string twice = ManifestToToml(again); twice != text)
        return "the manifest read back is written as other text:\n" + text + "\n---\n" + twice;
    return {};
}

}  // namespace kelvane::fuzz
