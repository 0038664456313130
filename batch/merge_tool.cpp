/*
 * Joins the shards of one batch into the files and manifest of the whole batch. Control runs in
 * one direction: the command line is parsed, each shard's manifest and runs file is checked, the
 * sweep's conditions are rebuilt from a manifest, and only then does a BatchWriter open its
 * outputs. The records stream from one reader per shard into that single writer, so the order in
 * which the readers are drained is the order of the merged batch. Refusals travel as exceptions up
 * to RunMergeTool, which turns them into one message and an exit status.
 */
#include "batch/merge_tool.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include <CLI/CLI.hpp>

#include "batch/batch_finish.h"
#include "batch/batch_writer.h"
#include "batch/optional_parts.h"
#include "batch/stop_signals.h"
#include "batch/tool_messages.h"
#include "experiment/experiment_error.h"
#include "results/chart_format.h"
#include "results/manifest.h"
#include "results/manifest_path.h"
#include "results/pattern_names.h"
#include "results/run_rows.h"
#include "results/runs_file_reader.h"
#include "results/sha256.h"
#include "results/shard.h"
#include "results/sweep.h"

namespace kelvane {

namespace {

namespace fs = std::filesystem;

// The text is the whole message for the user. The exit status depends on where it is caught: 2
// while the shards are being checked, 1 during the merge, where MergeRuns throws it only for a
// failed write.
class MergeRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Shard {
    // Its folder is the base for the file names inside the manifest.
    std::string manifestFile;
    Manifest manifest;
    // Resolved from the manifest's folder, and never empty once ReadShard has returned.
    std::string runsFile;
};

// A manifest by its name, or the default manifest beside a runs file.
std::string ManifestOf(const std::string& argument) {
    // A .toml name is taken as a manifest without looking at the disk; whether it can be read
    // shows in ReadShard.
    if (fs::path(argument).extension() == ".toml")
        return argument;
    // A shard whose manifest was written under another name has nothing at this path, so it must
    // be given by that manifest.
    std::string beside = ManifestPathFor(argument);
    if (!fs::exists(beside))
        throw MergeRefused("'" + argument + "' has no manifest beside it ('" + beside +
                           "'); give the shard's manifest");
    return beside;
}

// Checks what one manifest can show by itself. The comparison with the other shards and the digest
// of the runs file are left to CheckedShards.
Shard ReadShard(const std::string& argument) {
    Shard shard;
    shard.manifestFile = ManifestOf(argument);
    try {
        shard.manifest = ReadManifest(shard.manifestFile);
    } catch (const ManifestError& error) {
        throw MergeRefused(error.what());
    }
    // Later code dereferences manifest.shard without asking, and relies on this refusal.
    if (!shard.manifest.shard)
        throw MergeRefused("'" + shard.manifestFile +
                           "' is the manifest of a whole batch, not of a shard");
    if (const auto problem = VersionProblem(shard.manifest, KELVANE_VERSION))
        throw MergeRefused("'" + shard.manifestFile + "' " + *problem);
    // Output names are relative to the manifest, not to the current folder:
    // "shards/a.manifest.toml" naming "../runs.csv" gives "runs.csv". An absolute name replaces
    // the folder.
    for (const ManifestOutput& output : shard.manifest.outputs) {
        if (output.kind == kRunsOutput)
            shard.runsFile = (fs::path(shard.manifestFile).parent_path() / output.file)
                                 .lexically_normal()
                                 .string();
    }
    if (shard.runsFile.empty())
        throw MergeRefused("'" + shard.manifestFile + "' names no runs file");
    return shard;
}

// The shards of one batch, each once and none missing, in their order.
std::vector<Shard> CheckedShards(const std::vector<std::string>& arguments) {
    // Keyed by shard index, which counts from 1, so the order of the arguments does not matter.
    std::map<std::uint64_t, Shard> byIndex;
    // The first shard given; each later one is compared with it alone.
    std::optional<Shard> first;
    for (const std::string& argument : arguments) {
        Shard shard = ReadShard(argument);
        const ShardSlice slice = *shard.manifest.shard;
        if (first) {
            if (const auto difference = BatchDifference(first->manifest, shard.manifest))
                throw MergeRefused("'" + first->manifestFile + "' and '" + shard.manifestFile +
                                   "' are shards of different batches (they differ in " +
                                   *difference + ")");
        } else {
            // Copied, not moved, because the same shard still goes into byIndex below.
            first = shard;
        }
        if (const auto same = byIndex.find(slice.index); same != byIndex.end())
            throw MergeRefused("shard " + ShardText(slice) + " is given twice: '" +
                               same->second.manifestFile + "' and '" + shard.manifestFile + "'");
        byIndex.emplace(slice.index, std::move(shard));
    }
    // ParseMergeOptions refuses an empty list, so first is set here.
    const std::uint64_t count = first->manifest.shard->count;
    std::string missing;
    // With a count of 4 and shards 1 and 3 given, this lists 2 and 4; the comma between them makes
    // the message plural.
    for (std::uint64_t index = 1; index <= count; ++index) {
        if (!byIndex.count(index))
            missing += (missing.empty() ? "" : ", ") + ShardText({index, count});
    }
    if (!missing.empty())
        throw MergeRefused(
            std::string(missing.find(',') == std::string::npos ? "shard " : "shards ") + missing +
            (missing.find(',') == std::string::npos ? " is" : " are") + " missing");
    std::vector<Shard> shards;
    // The map yields ascending indices, the order MergeRuns depends on. Hashing reads whole files,
    // so it waits until the set is known to be complete.
    for (auto& [index, shard] : byIndex) {
        // A runs file that is not what its shard wrote would merge into
        // results no batch ever had.
        std::string digest;
        try {
            digest = Sha256OfFile(shard.runsFile);
        } catch (const std::runtime_error& error) {
            throw MergeRefused(std::string(error.what()) + ", the runs file of '" +
                               shard.manifestFile + "'");
        }
        // Always finds an entry, since ReadShard took runsFile from an output of this kind.
        const auto recorded =
            std::find_if(shard.manifest.outputs.begin(), shard.manifest.outputs.end(),
                         [](const ManifestOutput& o) { return o.kind == kRunsOutput; });
        if (digest != recorded->sha256)
            throw MergeRefused("'" + shard.runsFile + "' is damaged: its SHA-256 is not the one '" +
                               shard.manifestFile + "' recorded");
        shards.push_back(std::move(shard));
    }
    return shards;
}

struct MergeOptions {
    std::vector<std::string> shards;
    OutputNames names;
    // False with exitStatus 0 means that help was printed and nothing is left to do.
    bool parsed = false;
    int exitStatus = 0;
};

// Prints help and command-line errors itself, so the caller only has to return exitStatus when
// parsed is false.
MergeOptions ParseMergeOptions(int argc, char** argv) {
    MergeOptions options;
    CLI::App app(
        "Joins the shards of a batch (kelvane-batch --shard K/N) into the files the "
        "whole batch writes on one machine, byte for byte, with its manifest. Each "
        "shard's runs file is checked against the SHA-256 its manifest recorded.",
        "kelvane-batch merge");
    app.add_option("shards", options.shards,
                   "The manifests of the shards (or their runs files, with the manifests beside "
                   "them by their default names)")
        ->type_name("MANIFEST");
    app.add_option("--out", options.names.out, "Scores of every run and block (CSV)")
        ->type_name("FILE.csv");
    app.add_option("--summary", options.names.summary, "Statistics per block (CSV)")
        ->type_name("FILE.csv");
    app.add_option("--chart", options.names.chart, "Chart (.png or .svg)")->type_name("FILE");
    app.add_option("--manifest", options.names.manifest,
                   "Default: beside the first output, as RUNS.manifest.toml")
        ->type_name("FILE.toml");
    try {
        // argv[0] is skipped as the program's name, so "merge" does not end up among the shards.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return options;
    } catch (const CLI::ParseError& error) {
        Say(std::string("merge: ") + error.what());
        options.exitStatus = 2;
        return options;
    }
    const OutputNames& n = options.names;
    // A merge without outputs is allowed, but a manifest would then have no files to describe.
    const bool writes = !n.out.empty() || !n.summary.empty() || !n.chart.empty();
    std::string problem;
    if (options.shards.empty())
        problem =
            "give the manifests of the shards to merge, as in kelvane-batch merge "
            "runs-1.manifest.toml runs-2.manifest.toml";
    else if (!n.chart.empty() && !ChartFormatOf(n.chart))
        problem = "--chart: '" + n.chart + "' is not allowed; the name must end in .png or .svg";
    else if (!n.manifest.empty() && !writes)
        problem =
            "--manifest: says how files were made, and this merge writes none; give --out, "
            "--summary or --chart";
    if (!problem.empty()) {
        Say("merge: " + problem);
        options.exitStatus = 2;
        return options;
    }
    // Filled in only after the checks, which need to tell a manifest the user named from a default
    // one.
    if (n.manifest.empty())
        options.names.manifest = DefaultManifestPath(n.out, n.summary, n.chart);
    options.parsed = true;
    return options;
}

// Hands the records of every shard to the writer in the order of the whole
// batch: condition by condition, and within each the shards' runs in turn.
void MergeRuns(const std::vector<Shard>& shards, const std::vector<SweepCondition>& conditions,
               const std::vector<std::string>& sweptKeys, BatchWriter& writer) {
    std::vector<std::string> patternNames =
        PatternNames(conditions.front().experiment.parameters.model);
    // A single pattern gets no columns of its own: the header is built without them and the
    // readers receive an empty list.
    if (patternNames.size() == 1)
        patternNames.clear();
    // The same header is expected of every shard, so a file with other columns cannot be mixed in.
    const std::string header = RunRowsHeader(sweptKeys, !patternNames.empty());
    std::vector<std::unique_ptr<RunsFileReader>> readers;
    readers.reserve(shards.size());
    for (const Shard& shard : shards)
        readers.push_back(std::make_unique<RunsFileReader>(shard.runsFile, header, patternNames));
    // The readers are never rewound; each file must hold its conditions in this order. If two
    // shards hold, say, runs 1 to 5 and 6 to 10, the writer gets 1 to 10 of the first condition,
    // then 1 to 10 of the second, and each reader waits after its fifth row in between.
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        for (std::size_t s = 0; s < shards.size(); ++s) {
            // manifest.runs counts the runs of the whole batch per condition; the shard's own
            // range is worked out from it.
            const ShardRuns runs = RunsOfShard(*shards[s].manifest.shard, shards[s].manifest.runs);
            for (std::uint64_t k = runs.first; k < runs.first + runs.count; ++k) {
                auto run = readers[s]->next();
                // A file that ends early, a skipped or repeated run and swept values of another
                // condition all stop the merge here.
                if (!run || run->record.run != k || run->values != conditions[c].values)
                    throw RunsFileError("'" + shards[s].runsFile + "' lacks run " +
                                        std::to_string(k) +
                                        " of a condition, or has it out of order");
                // The index comes from the loop, once the row's swept values have matched that
                // condition.
                run->record.condition = c;
                // Thrown as MergeRefused rather than RunsFileError, so that a failed write ends
                // with status 1 and not as bad input.
                if (!writer.add(run->record))
                    throw MergeRefused(writer.error());
            }
        }
    }
    // Rows left over after the last condition would otherwise be dropped without a word.
    for (std::size_t s = 0; s < shards.size(); ++s) {
        if (readers[s]->next())
            throw RunsFileError("'" + shards[s].runsFile + "' has more runs than its shard");
    }
}

}  // namespace

// Everything up to writer.open() fails with status 2, before any run is merged. After that only
// bad rows in a shard give 2, and failed writes give 1.
int RunMergeTool(int argc, char** argv, char* program) {
    const MergeOptions options = ParseMergeOptions(argc, argv);
    if (!options.parsed)
        return options.exitStatus;
    CatchStopSignals();
    // Lives until the chart is drawn.
    std::unique_ptr<charts::ChartDrawing> drawing;
    // Comes before the shards are read, so a chart that cannot be prepared is refused without
    // hashing any runs file.
    if (!PrepareChart(options.names.chart, "merge: --chart:", program, drawing))
        return 2;
    std::vector<Shard> shards;
    std::vector<SweepCondition> conditions;
    try {
        shards = CheckedShards(options.shards);
        const Manifest& first = shards.front().manifest;
        // Rebuilt from the manifest instead of being gathered from the rows, which gives MergeRuns
        // something independent to check the rows against.
        conditions = SweepConditions(first.experiment, first.sweeps, first.settings);
    } catch (const std::runtime_error& error) {
        Say(std::string("merge: ") + error.what());
        return 2;
    }
    // The whole batch's manifest: the shards' own, without a shard.
    Manifest batch = shards.front().manifest;
    batch.shard.reset();
    batch.outputs.clear();
    // The networks the shards saved stay theirs: a merge makes none.
    batch.networks.reset();
    // The input was named relative to the shard's manifest. Joined to that folder it can be found
    // from the current one: "net.h5" in "shards/a.manifest.toml" becomes "shards/net.h5".
    if (batch.input)
        batch.input->file =
            (fs::path(shards.front().manifestFile).parent_path() / batch.input->file).string();

    BatchWriter writer(options.names, batch, conditions);
    if (std::string problem = writer.open(); !problem.empty()) {
        Say("merge: " + problem);
        return 2;
    }
    if (!writer.begin()) {
        Say("merge: " + writer.error());
        return 1;
    }
    // Rows that do not fit their shard spoil the whole result, so what was written so far is
    // discarded.
    try {
        MergeRuns(shards, conditions, SweptKeys(batch.sweeps), writer);
    } catch (const RunsFileError& error) {
        writer.discard();
        Say(std::string("merge: ") + error.what());
        return 2;
    } catch (const MergeRefused& error) {
        Say(std::string("merge: ") + error.what());
        return 1;
    }
    const OutputNames& names = options.names;
    // The total is runs per condition times conditions: 10 runs under 3 conditions make 30
    // records. The flag after it says that no output file was asked for.
    return FinishBatch(writer, batch.runs * conditions.size(),
                       names.out.empty() && names.summary.empty() && names.chart.empty(),
                       "merge: ");
}

}  // namespace kelvane
