// The window's runs without a screen: the three ways of starting and how a run
// ends, a run stopped and resumed to the bits of the run made in one piece (its
// record whole again when resumed where it stopped), what the menus are told,
// and the experiment and network in force as they are opened.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment_file.h"
#include "model/initialisation.h"
#include "network_file/saved_network.h"
#include "run/preparation_failed.h"
#include "run/run_recorder.h"
#include "run/run_resume.h"
#include "tests/support/batch_tools_network.h"
#include "tests/support/same_bits.h"
#include "tests/support/small_experiments.h"
#include "ui/session/run_session.h"

namespace kelvane {
namespace {

using testing::BatchToolsNetwork;
using testing::SameBits;
using testing::ShortExperiment;
using testing::StopPoint;
using testing::StopPoints;
using testing::TwoPhases;

// A run made by the engine alone, with every block's network, and what it leaves.
struct EngineRun {
    RunOutcome outcome;
    RunState state;
    RandomSource random;
};

std::unique_ptr<EngineRun> RunEngine(const Experiment& experiment, std::uint32_t seed,
                                     const SavedNetwork* from = nullptr) {
    auto run = std::make_unique<EngineRun>();
    const RunParameters& params = experiment.parameters;
    RunRecorder recorder(run->outcome, seed, params.schedule.blocks,
                         KeptNetworks::activationsAndWeights);
    if (from == nullptr) {
        RunToEnd(run->state, params, run->random, seed, recorder);
    } else {
        LoadNetworkInto(*from, run->state);
        StartFromToEnd(run->state, params, run->random, seed, from->LatestScores(), recorder,
                       PatternValuesOf(*from));
    }
    return run;
}

// The network an engine run of `experiment` leaves after its last block.
SavedNetwork TrainedNetwork(const Experiment& experiment, std::uint32_t seed) {
    const auto run = RunEngine(experiment, seed);
    const RunOutcome& outcome = run->outcome;
    const ChartHistory chart{outcome.blockScores(outcome.scoredBlocks - 2).front(),
                             outcome.blockScores(outcome.scoredBlocks - 1).front()};
    return SaveNetwork(run->state, run->random, chart, ExperimentToToml(experiment), "test", seed,
                       outcome.attempts, outcome.scoredBlocks - 1, true, outcome.scores);
}

// What the menus are offered, as one value to compare.
struct Offered {
    bool stop = false;
    bool resume = false;
    bool saveNetwork = false;
    bool saveRunData = false;
    bool inspect = false;
    std::string stopped;

    friend bool operator==(const Offered&, const Offered&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Offered& o) {
        return out << "stop " << o.stop << ", resume " << o.resume << ", save network "
                   << o.saveNetwork << ", save run data " << o.saveRunData << ", inspect "
                   << o.inspect << ", \"" << o.stopped << '"';
    }
};

Offered OfferedBy(const RunSession& session) {
    return {session.CanStop(),        session.CanResume(),  session.CanSaveNetwork(),
            session.CanSaveRunData(), session.CanInspect(), session.StoppedText()};
}

// A view that writes down what it is told, draws nothing, and acts as a person
// at the window would while a block runs: asks Stop run, or closes the window.
class RecordingView final : public SessionView, public RunEvents {
public:
    explicit RecordingView(SessionState& state) : state_(state) {}

    RunSession* session = nullptr;
    // Asks Stop run, or closes the window, when this block starts; 0: never.
    int stopInBlock = 0;
    int closeInBlock = 0;
    // Called when this block starts; 0: never.
    int actInBlock = 0;
    std::function<void()> act;
    std::vector<std::string> told;
    std::vector<RunReport> ended;
    // What the menus were offered as the last run began.
    Offered offeredDuringRun;

    RunEvents& RunDrawing() override { return *this; }
    void CaptionChanged() override { told.emplace_back("caption"); }
    // As the window's start-up: a fresh network of the experiment's units.
    void FreshNetwork() override {
        told.emplace_back("fresh network");
        const ModelParameters& model = state_.experiment.parameters.model;
        state_.random.reseed(1);
        if (state_.run.network.Units() != model.units)
            state_.run.network.Resize(model.units);
        InitialiseNetwork(state_.run.network, model, state_.random);
    }
    void ShowNetwork(const NetworkState& network) override {
        told.emplace_back("show network");
        EXPECT_EQ(&network, &state_.run.network);
    }
    void NetworkChanged() override { told.emplace_back("network changed"); }
    void RunBeginning(bool longRun, bool resuming) override {
        told.push_back(std::string(resuming ? "resuming" : "starting") +
                       (longRun ? " a long run" : " a quick run"));
        offeredDuringRun = OfferedBy(*session);
    }
    void RunEnded(const RunReport& report) override {
        told.emplace_back("ended");
        ended.push_back(report);
    }

    void BlockStarting(int block) override {
        if (block == stopInBlock)
            session->StopAtBlockEnd();
        if (block == closeInBlock)
            session->StopAtOnce();
        if (block == actInBlock && act)
            act();
    }

private:
    SessionState& state_;
};

class RunSessionTest : public ::testing::Test {
protected:
    RunSessionTest() { view.session = &session; }

    SessionState state;
    RecordingView view{state};
    RunSession session{state, view};
};

// Starting and ending: a prepared run that completes, one that faults, a
// preparation that gives up, and a run from an opened network. Each is the
// engine's run to the bit and is kept as the window keeps it.
TEST_F(RunSessionTest, EachWayOfStartingRunsAsTheEngineAndIsKept) {
    Experiment giveUp;
    giveUp.parameters.schedule.preparationThreshold = -50.0;
    giveUp.parameters.schedule.maxAttempts = 5;
    const SavedNetwork trained = TrainedNetwork(ShortExperiment(), 3);
    struct Case {
        const char* what;
        Experiment experiment;
        std::optional<SavedNetwork> opened;
        std::uint32_t seed;
        RunEnd how;
        std::string problem;
    };
    const Case cases[] = {
        {"prepared, completed", ShortExperiment(), std::nullopt, 21, RunEnd::completed, ""},
        {"prepared, several patterns", TwoPhases(), std::nullopt, 5, RunEnd::completed, ""},
        // The default experiment's seed 367 overflows in block 1.
        {"prepared, a fault", Experiment{}, std::nullopt, 367, RunEnd::fault, ""},
        {"a preparation that gives up", giveUp, std::nullopt, 1, RunEnd::preparationFailed,
         PreparationFailed(-50.0, 5).what()},
        {"from an opened network", ShortExperiment(), trained, 9, RunEnd::completed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionState state;
        RecordingView view(state);
        RunSession session(state, view);
        view.session = &session;
        session.OpenExperiment(c.experiment);
        if (c.opened) {
            ASSERT_EQ(session.OpenNetwork(*c.opened, "nets/trained.h5"), "");
        }
        const RunReport report = session.StartWithSeed(c.seed);
        const auto engine = RunEngine(c.experiment, c.seed, c.opened ? &*c.opened : nullptr);

        EXPECT_TRUE(report.made);
        EXPECT_EQ(report.ending.how, c.how);
        EXPECT_EQ(report.seed, c.seed);
        EXPECT_EQ(report.problem, c.problem);
        EXPECT_TRUE(report.kept);
        EXPECT_FALSE(report.longRun);
        ASSERT_EQ(view.ended.size(), 1u);
        ASSERT_NE(session.lastRun(), nullptr);
        const WindowRun& run = *session.lastRun();
        EXPECT_EQ(run.experiment, c.experiment);
        EXPECT_EQ(run.course.outcome.attempts, engine->outcome.attempts);
        EXPECT_TRUE(SameBits(run.course.outcome.scores, engine->outcome.scores));
        EXPECT_EQ(run.course.outcome.fault, engine->outcome.fault);
        EXPECT_EQ(run.startedFrom, session.openedNetwork());
        EXPECT_EQ(run.patterns != nullptr, c.experiment.parameters.model.patternCount() > 1);
        EXPECT_TRUE(SameBits(state.run.network, engine->state.network));

        const bool completed = c.how == RunEnd::completed;
        EXPECT_EQ(session.lastCompletedRun(), completed ? session.lastRun() : nullptr);
        // A completed run leaves its network to save; a fault or a preparation
        // that gave up leaves the network as it stood (here: the one opened, if any).
        if (completed) {
            ASSERT_NE(session.networkAsItStands(), nullptr);
            const SavedNetwork& after = *session.networkAsItStands();
            EXPECT_TRUE(after.complete);
            EXPECT_EQ(after.block, c.experiment.parameters.schedule.totalBlocks());
            EXPECT_EQ(after.randomStream, engine->random.save());
            EXPECT_EQ(after.weights, engine->state.network.Weights);
        } else {
            EXPECT_EQ(session.networkAsItStands(), nullptr);
        }
        if (c.how == RunEnd::fault) {
            EXPECT_EQ(report.ending.block, 1);
            EXPECT_TRUE(report.defaultExperiment);
        }
    }
}

TEST_F(RunSessionTest, EveryStartBeginsFromTheOpenedNetworkUntilAnExperimentIsOpened) {
    const SavedNetwork trained = TrainedNetwork(ShortExperiment(), 3);
    ASSERT_EQ(session.OpenNetwork(trained, "trained.h5"), "");
    state.firstSeed = 9;
    for (const std::uint32_t seed : {9u, 10u}) {
        session.Start();
        const RunOutcome& outcome = session.lastRun()->course.outcome;
        EXPECT_EQ(outcome.seed, seed);
        EXPECT_EQ(outcome.attempts, 0);
        EXPECT_TRUE(SameBits(outcome.blockScores(0), trained.LatestScores()));
        EXPECT_TRUE(
            SameBits(outcome.scores, RunEngine(ShortExperiment(), seed, &trained)->outcome.scores));
    }
    session.OpenExperiment(ShortExperiment());
    session.Start();
    EXPECT_EQ(session.lastRun()->startedFrom, nullptr);
    EXPECT_GT(session.lastRun()->course.outcome.attempts, 0);
}

// Stopped at the end of a block, the run is kept as it stood (the batch tool's
// network of that block), and resumed here it is the whole run, its record
// holding every block's network: the stopped run's before the stop.
TEST_F(RunSessionTest, AStoppedRunResumedHereIsTheWholeRunWithItsRecord) {
    for (const StopPoint& point : StopPoints()) {
        SCOPED_TRACE(point.what);
        const Experiment experiment = point.experiment();
        const int blocks = experiment.parameters.schedule.totalBlocks();
        const auto whole = RunEngine(experiment, point.seed);
        SessionState state;
        state.experiment = experiment;
        state.longRunWork = 0;
        RecordingView view(state);
        RunSession session(state, view);
        view.session = &session;
        view.stopInBlock = point.block;

        const RunReport stopped = session.StartWithSeed(point.seed);
        EXPECT_EQ(stopped.ending.how, RunEnd::stopped);
        EXPECT_TRUE(stopped.kept);
        EXPECT_TRUE(stopped.stoppedAtBlockEnd);
        EXPECT_EQ(view.offeredDuringRun.stop, true);
        EXPECT_EQ(view.offeredDuringRun.resume, false);
        const RunOutcome& before = session.lastRun()->course.outcome;
        EXPECT_TRUE(before.stopped);
        ASSERT_EQ(before.scoredBlocks, point.block + 1);
        EXPECT_TRUE(
            SameBits(before.scores, std::span(whole->outcome.scores).first(before.scores.size())));
        EXPECT_EQ(session.StoppedText(), "stopped at block " + std::to_string(point.block) +
                                             " of " + std::to_string(blocks));
        EXPECT_EQ(session.stoppedRun(), session.lastRun());
        EXPECT_EQ(session.lastCompletedRun(), nullptr);
        SavedNetwork batchTools = BatchToolsNetwork(experiment, point.seed, point.block);
        batchTools.programVersion = session.networkAsItStands()->programVersion;
        EXPECT_EQ(*session.networkAsItStands(), batchTools);

        view.stopInBlock = 0;
        ASSERT_TRUE(session.CanResume());
        const RunReport resumed = session.Resume();
        EXPECT_EQ(view.told.back(), "ended");
        EXPECT_EQ(view.told[view.told.size() - 2], "resuming a long run");
        EXPECT_EQ(resumed.ending.how, RunEnd::completed);
        EXPECT_EQ(resumed.seed, point.seed);
        const WindowRun& run = *session.lastRun();
        EXPECT_TRUE(SameBits(run.course.outcome.scores, whole->outcome.scores));
        EXPECT_EQ(run.course.outcome.attempts, whole->outcome.attempts);
        EXPECT_TRUE(SameBits(state.run.network, whole->state.network));
        ASSERT_EQ(run.course.outcome.networks.size(), whole->outcome.networks.size());
        for (std::size_t b = 0; b < whole->outcome.networks.size(); ++b) {
            EXPECT_TRUE(SameBits(run.course.outcome.networks[b].activation,
                                 whole->outcome.networks[b].activation))
                << "block " << b;
            EXPECT_EQ(run.course.outcome.networks[b].weights, whole->outcome.networks[b].weights)
                << "block " << b;
        }
        EXPECT_EQ(run.startedFrom, nullptr);
        EXPECT_EQ(run.resumedFrom, nullptr);
        EXPECT_EQ(session.lastCompletedRun(), session.lastRun());
        EXPECT_EQ(session.StoppedText(), "");
        EXPECT_FALSE(session.CanResume());
        EXPECT_TRUE(session.networkAsItStands()->complete);
    }
}

TEST_F(RunSessionTest, AResumedRunCanBeStoppedAndResumedAgain) {
    const auto whole = RunEngine(ShortExperiment(), 30);
    state.experiment = ShortExperiment();
    state.longRunWork = 0;
    view.stopInBlock = 5;
    session.StartWithSeed(30);
    view.stopInBlock = 7;
    session.Resume();
    ASSERT_EQ(session.lastRun()->course.outcome.scoredBlocks, 8);
    EXPECT_EQ(session.StoppedText(), "stopped at block 7 of 12");
    view.stopInBlock = 0;
    session.Resume();
    EXPECT_TRUE(SameBits(session.lastRun()->course.outcome.scores, whole->outcome.scores));
    EXPECT_EQ(session.lastRun()->course.outcome.networks.back().weights,
              whole->outcome.networks.back().weights);
    EXPECT_EQ(session.lastCompletedRun(), session.lastRun());
}

// Stop run asked in the last block has nothing left to continue: the run completes.
TEST_F(RunSessionTest, AStopAskedInTheLastBlockCompletesTheRun) {
    state.experiment = ShortExperiment();
    state.longRunWork = 0;
    view.stopInBlock = 12;
    const RunReport report = session.StartWithSeed(24);
    EXPECT_EQ(report.ending.how, RunEnd::completed);
    EXPECT_FALSE(report.stoppedAtBlockEnd);
    EXPECT_TRUE(SameBits(session.lastRun()->course.outcome.scores,
                         RunEngine(ShortExperiment(), 24)->outcome.scores));
    EXPECT_FALSE(session.CanResume());
}

// Closing the window during a run stops it at once, and nothing of it is kept.
TEST_F(RunSessionTest, ARunStoppedAtOnceIsNotKept) {
    state.experiment = ShortExperiment();
    state.longRunWork = 0;
    session.StartWithSeed(1);
    const std::shared_ptr<const WindowRun> first = session.lastRun();
    const std::shared_ptr<const SavedNetwork> firstNetwork = session.networkAsItStands();
    view.stopInBlock = 4;
    view.closeInBlock = 4;
    const RunReport report = session.Start();
    EXPECT_EQ(report.ending.how, RunEnd::stopped);
    EXPECT_EQ(report.ending.block, 4);
    EXPECT_FALSE(report.kept);
    EXPECT_FALSE(report.stoppedAtBlockEnd);
    EXPECT_EQ(session.lastRun(), first);
    EXPECT_EQ(session.networkAsItStands(), firstNetwork);
    EXPECT_FALSE(session.Running());
    EXPECT_FALSE(session.CanResume());
}

// An unfinished run saved and opened in another session goes on to the whole
// run under its own experiment; with no networks for the blocks before the
// file's, it is not the inspector's.
TEST_F(RunSessionTest, AnOpenedUnfinishedNetworkResumesToTheWholeRun) {
    const Experiment experiment = ShortExperiment();
    const auto whole = RunEngine(experiment, 22);
    const SavedNetwork unfinished = BatchToolsNetwork(experiment, 22, 5);
    // Same units, so the network is opened under it; another experiment all the same.
    Experiment fitting = experiment;
    fitting.name = "Fitting";
    fitting.parameters.model.learningRate = 0.5;
    const struct {
        const char* what;
        Experiment inForce;
        bool captionChanges;
    } cases[] = {
        {"the default experiment, which gives way to the file's", Experiment{}, false},
        {"an experiment that fits, which gives way on resuming", fitting, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionState state;
        state.experiment = c.inForce;
        RecordingView view(state);
        RunSession session(state, view);
        view.session = &session;
        ASSERT_EQ(session.OpenNetwork(unfinished, "nets/run-000001-block-005.h5"), "");
        EXPECT_EQ(session.experiment().name, c.captionChanges ? "Fitting" : "Short");
        EXPECT_TRUE(session.CanResume());
        EXPECT_EQ(session.StoppedText(), "");
        view.told.clear();
        const RunReport report = session.Resume();
        EXPECT_EQ(report.ending.how, RunEnd::completed);
        EXPECT_EQ(session.experiment(), experiment);
        EXPECT_EQ(view.told.front(), c.captionChanges ? "caption" : "resuming a quick run");
        const WindowRun& run = *session.lastRun();
        EXPECT_TRUE(SameBits(run.course.outcome.scores, whole->outcome.scores));
        EXPECT_TRUE(SameBits(state.run.network, whole->state.network));
        EXPECT_EQ(run.resumedFrom, session.openedNetwork());
        EXPECT_EQ(session.lastCompletedRun(), nullptr);
        EXPECT_FALSE(session.CanResume());
    }
}

// A file whose own experiment does not fit its network is not resumed: nothing runs.
TEST_F(RunSessionTest, AResumeUnderAnExperimentThatDoesNotFitIsRefused) {
    SavedNetwork unfinished = BatchToolsNetwork(ShortExperiment(), 22, 5);
    Experiment other = ShortExperiment();
    other.parameters.model.units = 12;
    unfinished.experimentToml = ExperimentToToml(other);
    state.experiment = ShortExperiment();
    ASSERT_EQ(session.OpenNetwork(unfinished, "odd.h5"), "");
    const RunReport report = session.Resume();
    EXPECT_FALSE(report.made);
    EXPECT_EQ(report.problem, "the network has 17 units, the experiment 12");
    EXPECT_EQ(session.lastRun(), nullptr);
    EXPECT_TRUE(view.ended.empty());
    EXPECT_EQ(session.experiment(), ShortExperiment());
}

// What the menus offer, step by step, as the window's entries follow it.
TEST_F(RunSessionTest, TheMenusAreOfferedWhatApplies) {
    state.experiment = ShortExperiment();
    const SavedNetwork complete = TrainedNetwork(ShortExperiment(), 3);
    const SavedNetwork unfinished = BatchToolsNetwork(ShortExperiment(), 22, 5);
    const auto quick = [&] {
        state.longRunWork = 1e18;
        session.Start();
    };
    const auto stopped = [&] {
        state.longRunWork = 0;
        view.stopInBlock = 2;
        session.Start();
        view.stopInBlock = 0;
    };
    const struct {
        const char* what;
        std::function<void()> step;
        Offered after;
    } steps[] = {
        {"before any run", [] {}, {}},
        {"a quick run", quick, {false, false, true, true, true, ""}},
        {"a stopped long run",
         stopped,
         {false, true, true, true, true, "stopped at block 2 of 12"}},
        {"a new run after the stop", quick, {false, false, true, true, true, ""}},
        {"an unfinished network opened",
         [&] { EXPECT_EQ(session.OpenNetwork(unfinished, "u.h5"), ""); },
         {false, true, true, true, true, ""}},
        {"a complete network opened",
         [&] { EXPECT_EQ(session.OpenNetwork(complete, "c.h5"), ""); },
         {false, false, true, true, true, ""}},
        {"an experiment opened",
         [&] { session.OpenExperiment(ShortExperiment()); },
         {false, false, false, true, true, ""}},
        {"Stop run and Resume run when they do not apply",
         [&] {
             session.StopAtBlockEnd();
             EXPECT_FALSE(session.Resume().made);
         },
         {false, false, false, true, true, ""}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(OfferedBy(session), s.after);
        EXPECT_FALSE(session.Running());
    }
    // While a run goes: Stop run for a long one only, never Resume run.
    state.longRunWork = 1e18;
    session.Start();
    EXPECT_EQ(view.offeredDuringRun, (Offered{false, false, false, true, true, ""}));
    state.longRunWork = 0;
    session.Start();
    EXPECT_TRUE(view.offeredDuringRun.stop);
    EXPECT_FALSE(view.offeredDuringRun.resume);
}

// A fault after a completed run: the run is kept as the last one, the
// inspector keeps the completed one, and the network as it stands stays that
// run's (the faulted network is not worth keeping).
TEST_F(RunSessionTest, AFaultKeepsTheRunButNotItsNetwork) {
    session.StartWithSeed(366);
    const std::shared_ptr<const WindowRun> completed = session.lastRun();
    const std::shared_ptr<const SavedNetwork> network = session.networkAsItStands();
    const RunReport report = session.Start();  // seed 367 overflows in block 1
    EXPECT_EQ(report.ending.how, RunEnd::fault);
    EXPECT_NE(session.lastRun(), completed);
    EXPECT_EQ(session.lastCompletedRun(), completed);
    EXPECT_EQ(session.networkAsItStands(), network);
}

// The experiment in force and the network opened, as OpenExperiment and
// OpenNetwork leave them, and what the view is told to draw.
TEST_F(RunSessionTest, TheExperimentAndNetworkInForceFollowWhatIsOpened) {
    session.OpenExperiment(ShortExperiment());
    EXPECT_EQ(session.experiment(), ShortExperiment());
    EXPECT_EQ(state.run.network.Units(), 17);
    EXPECT_EQ(view.told, (std::vector<std::string>{"caption", "fresh network", "network changed"}));

    // A network of other units brings the experiment it was run under.
    Experiment small = ShortExperiment();
    small.name = "Small";
    small.parameters.model.units = 12;
    const SavedNetwork smallNetwork = TrainedNetwork(small, 3);
    view.told.clear();
    ASSERT_EQ(session.OpenNetwork(smallNetwork, "nets/small.h5"), "");
    EXPECT_EQ(session.experiment(), small);
    EXPECT_EQ(session.openedNetworkName(), "small.h5");
    EXPECT_EQ(*session.openedNetwork(), smallNetwork);
    EXPECT_EQ(session.networkAsItStands(), session.openedNetwork());
    EXPECT_EQ(state.run.network.Weights, smallNetwork.weights);
    EXPECT_EQ(view.told, (std::vector<std::string>{"caption", "fresh network", "show network",
                                                   "network changed"}));

    // One that fits keeps the experiment in force.
    Experiment mine = small;
    mine.name = "Mine";
    mine.parameters.model.learningRate = 0.5;
    session.OpenExperiment(mine);
    ASSERT_EQ(session.OpenNetwork(smallNetwork, "small.h5"), "");
    EXPECT_EQ(session.experiment(), mine);

    // Networks that cannot be opened change nothing.
    SavedNetwork unreadable = smallNetwork;
    unreadable.experimentToml = "units = \n";
    Experiment otherUnits = small;
    otherUnits.parameters.model.units = 13;
    SavedNetwork misfit = TrainedNetwork(ShortExperiment(), 4);
    misfit.experimentToml = ExperimentToToml(otherUnits);
    session.OpenExperiment(ShortExperiment());
    session.StartWithSeed(1);
    const std::shared_ptr<const SavedNetwork> asItStands = session.networkAsItStands();
    const struct {
        const char* what;
        SavedNetwork network;
        std::string problem;
    } refused[] = {
        {"its experiment unreadable", unreadable, ""},
        {"its experiment of other units", misfit,
         "bad.h5: the network has 17 units, the experiment 13"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        view.told.clear();
        Experiment otherInForce = ShortExperiment();
        otherInForce.parameters.model.units = 11;
        state.experiment = otherInForce;
        const std::string problem = session.OpenNetwork(r.network, "bad.h5");
        EXPECT_FALSE(problem.empty());
        if (!r.problem.empty()) {
            EXPECT_EQ(problem, r.problem);
        }
        EXPECT_EQ(session.experiment(), otherInForce);
        EXPECT_EQ(session.openedNetwork(), nullptr);
        EXPECT_EQ(session.networkAsItStands(), asItStands);
        EXPECT_TRUE(view.told.empty());
    }

    // Not while a run goes.
    state.experiment = ShortExperiment();
    view.actInBlock = 3;
    std::string duringRun;
    view.act = [&] {
        duringRun = session.OpenNetwork(smallNetwork, "small.h5");
    };
    session.Start();
    EXPECT_EQ(duringRun, "a run is being made");
    EXPECT_EQ(session.openedNetwork(), nullptr);
}

}  // namespace
}  // namespace kelvane
