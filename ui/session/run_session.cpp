#include "ui/session/run_session.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "network_file/network_keeper.h"
#include "network_file/run_from_network.h"
#include "run/paired_run_events.h"
#include "run/preparation_failed.h"
#include "run/run_ending.h"
#include "run/run_outcome.h"

namespace kelvane {

namespace {

// What a completed run leaves, as a network file keeps it. The chart's two
// scores are those of the run's last two blocks, as a run shifts them in.
SavedNetwork NetworkAfterRun(const WindowRun& run, const RunState& state,
                             const RandomSource& random) {
    const RunOutcome& outcome = run.course.outcome;
    ChartHistory chart;
    for (int block = 0; block < outcome.scoredBlocks; ++block)
        chart.shift(outcome.blockScores(block).front());
    return SaveNetwork(state, random, chart, ExperimentToToml(run.experiment), KELVANE_VERSION,
                       outcome.seed, outcome.attempts, outcome.scoredBlocks - 1,
                       outcome.completed(), outcome.scores);
}

}  // namespace

RunSession::RunSession(SessionState& state, SessionView& view) : state_(state), view_(view) {}

RunReport RunSession::Start() { return makeRun(false); }

RunReport RunSession::StartWithSeed(std::uint32_t seed) {
    state_.firstSeed = seed;
    state_.startsSoFar = 0;
    return Start();
}

RunReport RunSession::Resume() {
    if (!CanResume())
        return {};
    if (std::string problem = takeResumedExperiment(); !problem.empty()) {
        RunReport refused;
        refused.problem = std::move(problem);
        return refused;
    }
    return makeRun(true);
}

std::string RunSession::takeResumedExperiment() {
    const SavedNetwork& from = *asItStands_;
    // The run goes on under the experiment it was run under; a compatible one
    // opened since would make it another run.
    if (ExperimentToToml(state_.experiment) == from.experimentToml)
        return "";
    std::string problem;
    try {
        Experiment own = ParseExperiment(from.experimentToml, openedName_, {});
        problem = MismatchWith(from, own.parameters);
        if (problem.empty()) {
            state_.experiment = std::move(own);
            view_.CaptionChanged();
        }
    } catch (const ExperimentError& error) {
        problem = error.what();
    }
    return problem;
}

void RunSession::StopAtBlockEnd() {
    if (CanStop())
        stops_.AskAtBlockEnd();
}

void RunSession::StopAtOnce() {
    if (running_)
        stops_.AskAtOnce();
}

std::string RunSession::StoppedText() const {
    if (!stoppedRun_ || !asItStands_)
        return "";
    return "stopped at block " + std::to_string(asItStands_->block) + " of " +
           std::to_string(stoppedRun_->course.parameters.schedule.totalBlocks());
}

RunReport RunSession::makeRun(bool resume) {
    RunReport report;
    if (running_)
        return report;
    report.made = true;
    const RunParameters& params = state_.experiment.parameters;
    const int blocks = params.schedule.totalBlocks();
    // What a Resume continues: the network as it stands, and the run stopped
    // here that left it, if one did.
    const std::shared_ptr<const SavedNetwork> from = resume ? asItStands_ : nullptr;
    const std::shared_ptr<const WindowRun> stoppedBefore = resume ? stoppedRun_ : nullptr;
    // A long run lets its view keep the window painting, and only a long run
    // can be stopped; a quick one holds on as it always did.
    report.longRun = RunWork(params) > state_.longRunWork;
    stops_.Clear();
    running_ = true;
    longRun_ = report.longRun;
    view_.RunBeginning(report.longRun, resume);

    // The view draws the run and, beside it, the session records it for the
    // inspector; a run stopped at the end of a block leaves the network a
    // file keeps.
    auto run = std::make_shared<WindowRun>();
    run->experiment = state_.experiment;
    run->course.parameters = params;
    report.seed = resume ? from->seed : NextRunSeed(state_);
    std::shared_ptr<const SavedNetwork> stoppedNetwork;
    // A quick run, such as the default experiment's, cannot stop, so it spends
    // nothing on writing out its experiment.
    NetworkKeeper recorder(
        run->course.outcome, report.seed, params.schedule.blocks, state_.run, state_.random,
        report.longRun ? ExperimentToToml(state_.experiment) : std::string(), KELVANE_VERSION,
        [this, blocks](int block) { return stops_.StopsAfter(block, blocks); },
        [&stoppedNetwork](SavedNetwork&& network) {
            stoppedNetwork = std::make_shared<const SavedNetwork>(std::move(network));
        },
        params.model.units <= kMaxUnitsWithWeights ? KeptNetworks::activationsAndWeights
                                                   : KeptNetworks::activations);
    PairedRunEvents drawnAndRecorded(view_.RunDrawing(), recorder);
    PairedRunEvents events(drawnAndRecorded, stops_);
    bool keep = true;
    try {
        if (resume) {
            report.ending = RunFromSavedNetwork(*from, FromNetwork::resume, state_.run, params,
                                                state_.random, report.seed, events, &recorder);
        } else if (opened_) {
            run->startedFrom = opened_;
            report.ending = RunFromSavedNetwork(*opened_, FromNetwork::start, state_.run, params,
                                                state_.random, report.seed, events, &recorder);
        } else {
            report.ending = RunToEnd(state_.run, params, state_.random, report.seed, events);
        }
        switch (report.ending.how) {
        case RunEnd::completed: break;
        case RunEnd::fault: report.defaultExperiment = params == Experiment{}.parameters; break;
        case RunEnd::stopped:
            // Stopped at the end of a block, the run is kept to continue;
            // stopped within one (the window is closing), it is not.
            keep = stoppedNetwork != nullptr;
            break;
        case RunEnd::preparationFailed:
            report.problem =
                PreparationFailed(params.schedule.preparationThreshold, report.ending.attempts)
                    .what();
            break;
        }
    } catch (const std::exception& error) {
        // Not the model's arithmetic but a fault of the program: still no
        // reason to take the window down with it.
        keep = false;
        stoppedNetwork.reset();
        report.problem = std::string("Internal error: ") + error.what();
    }
    running_ = false;
    longRun_ = false;
    stops_.Clear();
    if (keep) {
        if (params.model.patternCount() > 1)
            run->patterns = std::make_shared<const PatternStore>(state_.run.patterns);
        if (resume) {
            if (stoppedBefore && stoppedBefore->course.outcome.networks.size() ==
                                     static_cast<std::size_t>(from->block) + 1) {
                // Continued in this session: the blocks before the stop are the
                // stopped run's, so the record is that of the run made in one piece.
                run->startedFrom = stoppedBefore->startedFrom;
                run->resumedFrom = stoppedBefore->resumedFrom;
                std::vector<NetworkSnapshot>& networks = run->course.outcome.networks;
                const std::vector<NetworkSnapshot>& before = stoppedBefore->course.outcome.networks;
                std::copy(before.begin(), before.end() - 1, networks.begin());
            } else {
                run->resumedFrom = from;
            }
        }
        stoppedRun_.reset();
        if (stoppedNetwork) {
            asItStands_ = stoppedNetwork;
            stoppedRun_ = run;
            report.stoppedAtBlockEnd = true;
        } else if (run->course.outcome.completed()) {
            // A run that ended in a fault leaves no network worth keeping.
            asItStands_ = std::make_shared<const SavedNetwork>(
                NetworkAfterRun(*run, state_.run, state_.random));
        }
        keepRun(std::move(run));
        report.kept = true;
    }
    view_.RunEnded(report);
    return report;
}

void RunSession::keepRun(std::shared_ptr<const WindowRun> run) {
    lastRun_ = std::move(run);
    // The inspector replays and shows every block; a run continued from a file
    // has no networks for the blocks before it.
    if (lastRun_->course.outcome.completed() && !lastRun_->resumedFrom)
        lastCompletedRun_ = lastRun_;
}

void RunSession::OpenExperiment(Experiment experiment) {
    state_.experiment = std::move(experiment);
    opened_.reset();
    asItStands_.reset();
    stoppedRun_.reset();
    view_.CaptionChanged();
    view_.FreshNetwork();
    view_.NetworkChanged();
}

std::string RunSession::OpenNetwork(SavedNetwork network, const std::string& fileName) {
    if (running_)
        return "a run is being made";
    Experiment inForce = state_.experiment;
    if (!MismatchWith(network, inForce.parameters).empty()) {
        try {
            inForce = ParseExperiment(network.experimentToml, fileName, {});
        } catch (const ExperimentError& error) {
            return error.what();
        }
        if (std::string mismatch = MismatchWith(network, inForce.parameters); !mismatch.empty())
            return fileName + ": " + mismatch;
    }
    state_.experiment = std::move(inForce);
    opened_ = std::make_shared<const SavedNetwork>(std::move(network));
    openedName_ = std::filesystem::path(fileName).filename().string();
    asItStands_ = opened_;
    stoppedRun_.reset();
    view_.CaptionChanged();
    // Sizes the panels and the weights' draw order for the network's units,
    view_.FreshNetwork();
    // then puts the network itself in their place.
    LoadNetworkInto(*opened_, state_.run);
    view_.ShowNetwork(state_.run.network);
    view_.NetworkChanged();
    return "";
}

}  // namespace kelvane
