/*
 * Turns the network options of a batch into a function that performs one run, after settling all
 * that can be refused beforehand. PrepareNetworkRuns checks the options, loads the network,
 * adjusts the experiment, seed and run count, and stores the result in a NetworkPlan. The perform
 * function shares ownership of that plan, and each call uses it to start or continue a run and to
 * save networks after the chosen blocks. Files saved along the way are collected in a list shared
 * with the caller through NetworkRuns.
 */
#include "batch/network_runs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/number_reading.h"
#include "experiment/parameter_values.h"
#include "network_file/network_file.h"
#include "network_file/network_keeper.h"
#include "network_file/run_from_network.h"
#include "results/sha256.h"
#include "results/sweep.h"
#include "run/run_ending.h"

namespace kelvane {

namespace {

// "0, 30, 57": blocks 0 (the accepted network) to `blocks`, in any order.
std::vector<int> ParseSaveBlocks(const std::string& text, int blocks, std::string& problem) {
    std::vector<int> result;
    std::size_t start = 0;
    // The last item ends at the text's end, where comma equals size() and start then passes it. In
    // "0, 30, 57" the items begin at 0, 2 and 6. A trailing comma still yields one more, empty
    // item.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item =
            WithoutBlanks(std::string_view(text.data() + start, comma - start));
        const std::optional<int> block = ReadNumber<int>(item);
        if (!block || *block < 0 || *block > blocks) {
            problem = "--save-blocks: '" + std::string(item) + "' is not a block from 0 to " +
                      std::to_string(blocks);
            return {};
        }
        result.push_back(*block);
        start = comma + 1;
    }
    // PerformPlannedRun searches this list with binary_search, which needs it sorted; "57, 0, 57"
    // becomes 0, 57.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Zeros pad the numbers so that names sort in run and block order: run 12 after block 5 is
// "run-000012-block-005.h5". Longer numbers are kept whole.
std::string NetworkFileName(std::uint64_t run, int block) {
    std::string runText = std::to_string(run);
    std::string blockText = std::to_string(block);
    runText.insert(0, runText.size() < 6 ? 6 - runText.size() : 0, '0');
    blockText.insert(0, blockText.size() < 3 ? 3 - blockText.size() : 0, '0');
    return "run-" + runText + "-block-" + blockText + ".h5";
}

// What every run of the batch shares: the network it starts from or continues,
// and where and when it saves its own.
struct NetworkPlan {
    // Null when runs begin from their seed alone.
    std::shared_ptr<const SavedNetwork> from;
    bool resume = false;
    // Empty when no networks are saved; saved is set whenever this is.
    std::filesystem::path saveFolder;
    std::vector<int> saveBlocks;
    // Filled only when networks are saved, for the keeper to use.
    std::string experimentToml;
    std::shared_ptr<SavedNetworkFiles> saved;
};

// Saves the network after block `block` of run `record.run` where the plan says.
void SavePlanned(const NetworkPlan& plan, const RunRecord& record, SavedNetwork&& network) {
    const std::filesystem::path path =
        plan.saveFolder / NetworkFileName(record.run, network.block);
    if (std::string problem = SaveNetworkFile(path, network); !problem.empty())
        throw NetworkSaveFailed("--save-networks: " + path.string() + ": " + problem);
    std::string sha256;
    try {
        // The digest is taken from the file as it lies on disk. A failure here counts as a failed
        // save, like one in writing.
        sha256 = Sha256OfFile(path);
    } catch (const std::runtime_error& error) {
        throw NetworkSaveFailed("--save-networks: " + std::string(error.what()));
    }
    // Listed only once written and hashed, so the list holds no unfinished file.
    plan.saved->add({record.run, network.block, path.string(), std::move(sha256)});
}

// The state and random source belong to this call; between runs only the plan is shared, and what
// changes in it is the list of saved files.
RunRecord PerformPlannedRun(const NetworkPlan& plan, std::uint64_t run, std::uint32_t seed,
                            const RunParameters& params) {
    RunRecord record;
    RunState state;
    RandomSource random;
    // Must be set before the run starts, because SavePlanned names its files by it.
    record.run = run;
    NetworkKeeper recorder(
        record, seed, params.schedule.blocks, state, random, plan.experimentToml, KELVANE_VERSION,
        [&plan](int block) {
            return !plan.saveFolder.empty() &&
                   std::binary_search(plan.saveBlocks.begin(), plan.saveBlocks.end(), block);
        },
        [&plan, &record](SavedNetwork&& network) { SavePlanned(plan, record, std::move(network)); });
    if (!plan.from)
        RunToEnd(state, params, random, seed, recorder);
    else
        RunFromSavedNetwork(*plan.from, plan.resume ? FromNetwork::resume : FromNetwork::start,
                            state, params, random, seed, recorder, &recorder);
    return record;
}

}  // namespace

// With no network option given, runs.perform stays empty and the batch runs from seeds as usual.
// Otherwise the steps build on each other: the file is loaded before the experiment is taken from
// it, and the experiment is settled before blocks and parameters are checked. Options may already
// have changed when a refusal is returned.
std::string PrepareNetworkRuns(BatchOptions& options, NetworkRuns& runs) {
    if (options.saveNetworks.empty() && options.saveBlocks.empty() && options.startFrom.empty() &&
        options.resume.empty())
        return {};
    if (!options.saveBlocks.empty() && options.saveNetworks.empty())
        return "--save-blocks: goes with --save-networks";
    if (!options.startFrom.empty() && !options.resume.empty())
        return "--resume: continues a saved run; --start-from cannot go with it";
    if (!options.resume.empty() && (!options.sweeps.empty() || options.shard))
        return "--resume: continues one saved run; --sweep and --shard cannot go with it";

    auto plan = std::make_shared<NetworkPlan>();
    // At most one of the two is set after the checks above.
    const std::string& file = options.resume.empty() ? options.startFrom : options.resume;
    if (!file.empty()) {
        try {
            plan->from = std::make_shared<const SavedNetwork>(LoadNetworkFile(file));
        } catch (const NetworkFileError& error) {
            return (options.resume.empty() ? "--start-from: " : "--resume: ") +
                   std::string(error.what());
        }
        // The manifest keeps the bytes the runs began with, for a repeat to check.
        try {
            runs.input = ManifestInput{options.resume.empty() ? "--start-from" : "--resume", file,
                                       Sha256OfFile(file)};
        } catch (const std::runtime_error& error) {
            return (options.resume.empty() ? "--start-from: " : "--resume: ") +
                   std::string(error.what());
        }
    }
    // Without --experiment, the experiment the network was run under, as the
    // window's --network takes it; --set and --sweep then change that one. A
    // repeat runs the experiment its manifest recorded.
    if (plan->from && options.experimentFile.empty() && options.repeatFile.empty()) {
        try {
            Experiment experiment = ParseExperiment(plan->from->experimentToml, file, {});
            ApplySettings(experiment, options.settings);
            if (options.sweeps.empty() && !options.settings.empty())
                ValidateExperiment(experiment, "--set");
            options.experiment = std::move(experiment);
            // The earlier conditions belonged to the experiment just replaced, so they are made
            // again.
            options.conditions =
                SweepConditions(options.experiment, options.sweeps, options.settings);
        } catch (const ExperimentError& error) {
            return error.what();
        }
    }
    if (!options.resume.empty()) {
        plan->resume = true;
        // The continued run keeps the seed it was saved with, whatever the command line said.
        options.seed = plan->from->seed;
        options.runs = 1;
        // Equality passes: a network saved after block 57 fits a schedule of 57 blocks but not one
        // of 50.
        if (plan->from->block > options.experiment.parameters.schedule.blocks)
            return "--resume: " + options.resume + " was saved after block " +
                   std::to_string(plan->from->block) + "; the experiment has " +
                   std::to_string(options.experiment.parameters.schedule.blocks);
    }
    if (plan->from) {
        // A sweep can change parameters the network has to fit, so each condition is compared, and
        // the first mismatch is reported.
        for (const SweepCondition& condition : options.conditions) {
            const std::string mismatch = MismatchWith(*plan->from, condition.experiment.parameters);
            if (mismatch.empty())
                continue;
            std::string line = plan->resume ? "--resume: " : "--start-from: ";
            line += file;
            line += ": ";
            line += mismatch;
            return line;
        }
    }
    if (!options.saveNetworks.empty()) {
        // The longest schedule among the conditions bounds what --save-blocks may name.
        int blocks = 0;
        for (const SweepCondition& condition : options.conditions)
            blocks = std::max(blocks, condition.experiment.parameters.schedule.blocks);
        if (options.saveBlocks.empty()) {
            // By default only the network after the last block is saved.
            plan->saveBlocks = {options.experiment.parameters.schedule.blocks};
        } else {
            std::string problem;
            plan->saveBlocks = ParseSaveBlocks(options.saveBlocks, blocks, problem);
            if (!problem.empty())
                return problem;
        }
        // File names carry just the run and the block, so two conditions of a sweep would write to
        // the same file.
        if (!options.sweeps.empty())
            return "--save-networks: one network per run; --sweep cannot go with it";
        // Left until the other checks have passed, so that a refused command creates no folder. A
        // folder that already exists is not an error.
        std::error_code error;
        std::filesystem::create_directories(options.saveNetworks, error);
        if (error || !std::filesystem::is_directory(options.saveNetworks))
            return "--save-networks: " + options.saveNetworks +
                   ": not a folder that can be written";
        plan->saveFolder = options.saveNetworks;
        plan->experimentToml = ExperimentToToml(options.experiment);
        plan->saved = std::make_shared<SavedNetworkFiles>();
        runs.networks = ManifestNetworks{options.saveNetworks, plan->saveBlocks};
        runs.saved = plan->saved;
    }
    // Capturing the shared pointer by value keeps the plan alive after this function returns, for
    // as long as the batch holds perform.
    runs.perform = [plan](std::uint64_t run, std::uint32_t seed, const RunParameters& params) {
        return PerformPlannedRun(*plan, run, seed, params);
    };
    return {};
}

}  // namespace kelvane
