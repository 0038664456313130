/*
 * Rebuilds a batch's options from its manifest, so that it can run again apart from the recorded
 * files. The manifest is read and its version checked before any option changes; then the recorded
 * settings are copied, the outputs are placed in the new folder, and the input network's hash is
 * compared. The overwrite check comes once the new paths are known and before any folder is
 * created. A throw midway leaves `options` partly filled.
 */
#include "batch/repeat_options.h"

#include <filesystem>

#include "experiment/experiment_error.h"
#include "results/manifest.h"
#include "results/sha256.h"

namespace kelvane {

void TakeBatchFromManifest(BatchOptions& options, const std::string& outDir) {
    namespace fs = std::filesystem;
    const Manifest manifest = ReadManifest(options.repeatFile);
    if (const auto problem = VersionProblem(manifest, KELVANE_VERSION))
        throw ExperimentError("--repeat: " + options.repeatFile + " " + *problem);
    const fs::path folder = outDir.empty() ? fs::path(".") : fs::path(outDir);
    auto place = [&](const std::string& recorded) {
        // Normalizing first lets a name be judged by where it ends up: "a/../b.csv" becomes
        // "b.csv" and stays, while "../x/b.csv" still begins with ".." and is cut to "b.csv".
        const fs::path name = fs::path(recorded).lexically_normal();
        const bool climbs = name.is_absolute() || (!name.empty() && *name.begin() == "..");
        return (folder / (climbs ? name.filename() : name)).string();
    };
    options.experiment = manifest.experiment;
    options.experimentFile = manifest.experimentFile;
    options.settings = manifest.settings;
    options.sweeps = manifest.sweeps;
    options.seed = manifest.firstSeed;
    options.runs = manifest.runs;
    options.shard = manifest.shard;
    for (const ManifestOutput& output : manifest.outputs) {
        if (output.kind == kNetworkOutput)
            continue;  // made again under --save-networks
        // A kind other than runs and summary lands in the chart option.
        std::string& name = output.kind == kRunsOutput      ? options.out
                            : output.kind == kSummaryOutput ? options.summary
                                                            : options.chart;
        name = place(output.file);
    }
    options.manifest = (folder / fs::path(options.repeatFile).filename()).string();
    options.repeatOf = manifest;
    // The files the manifest describes are the evidence the repeat is checked
    // against; they are never written over.
    const fs::path recordedFolder = fs::path(options.repeatFile).parent_path();
    if (manifest.input) {
        // The network the runs began with lies where the manifest names it; a
        // repeat from other bytes would make other runs, so it is refused.
        const std::string input = (recordedFolder / manifest.input->file).string();
        // An unreadable input ends the repeat as a changed one does, with a message naming the
        // option that used it.
        std::string sha256;
        try {
            sha256 = Sha256OfFile(input);
        } catch (const std::runtime_error& error) {
            throw ExperimentError("--repeat: " + options.repeatFile + " begins its runs with " +
                                  manifest.input->option + " " + input + ", and " + error.what());
        }
        if (sha256 != manifest.input->sha256)
            throw ExperimentError("--repeat: " + input + " has changed since " +
                                  options.repeatFile + " recorded it (" + manifest.input->option +
                                  "): its SHA-256 is not the recorded one");
        (manifest.input->option == "--resume" ? options.resume : options.startFrom) = input;
    }
    if (manifest.networks) {
        options.saveNetworks = place(manifest.networks->folder);
        // Joined as text, so blocks 10 and 20 give "10,20"; clearing first drops any earlier list.
        options.saveBlocks.clear();
        for (const int block : manifest.networks->blocks) {
            if (!options.saveBlocks.empty())
                options.saveBlocks += ',';
            options.saveBlocks += std::to_string(block);
        }
    }
    // Resolves links and ".." even for files that do not exist yet. A path that cannot be resolved
    // comes back empty, so two such paths count as the same and the repeat is refused.
    auto same = [](const fs::path& a, const fs::path& b) {
        std::error_code error;
        return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
    };
    bool overwrites = same(options.manifest, options.repeatFile);
    for (const ManifestOutput& output : manifest.outputs)
        overwrites = overwrites || same(place(output.file), recordedFolder / output.file);
    if (manifest.networks)
        overwrites = overwrites || same(options.saveNetworks,
                                        recordedFolder / manifest.networks->folder);
    if (overwrites)
        throw ExperimentError("--repeat: would write over the files " + options.repeatFile +
                              " describes; give --out-dir with another folder");
    // Recorded names may hold sub-folders, as in "runs/a.csv"; a failure to create one is not
    // reported here.
    std::error_code ignored;
    for (const std::string* file : {&options.out, &options.summary, &options.chart})
        if (!file->empty())
            fs::create_directories(fs::path(*file).parent_path(), ignored);
}

}  // namespace kelvane
