#pragma once
// The window's runs without the window: the experiment in force, the network
// opened, the runs made and kept, and the three ways of starting one (prepared
// from a seed, from the opened network, or a stopped run resumed). The window
// keeps the widgets and asks the session; the session tells its view what to
// draw, so that all of it can be driven and checked without a screen.

#include <cstdint>
#include <memory>
#include <string>

#include "experiment/experiment.h"
#include "network_file/saved_network.h"
#include "ui/session/run_stops.h"
#include "ui/session/session_state.h"
#include "ui/session/session_view.h"
#include "ui/session/window_run.h"

namespace kelvane {

class RunSession {
public:
    // `state` and `view` must outlive the session.
    RunSession(SessionState& state, SessionView& view);

    // Start: a new run with the next seed, from the opened network when one is
    // opened, else prepared. Nothing happens while a run is going.
    RunReport Start();
    // Start with `seed`; the Starts after it take the next seeds, as with --seed.
    RunReport StartWithSeed(std::uint32_t seed);
    // Resume run: continues the network as it stands (CanResume) from its
    // block, with its own seed, random stream and experiment, to the end of
    // its blocks, as the run made in one piece would have gone on. The network
    // of a file run under another experiment brings that one, unless it does
    // not fit (then nothing is run and the report says why). The record of a
    // run stopped in this session gets back its earlier blocks' networks, as
    // if it had never stopped.
    RunReport Resume();
    // Stop run: a long run stops once its block in progress has ended and is
    // kept, the network as it stands being that block's, ready to save or to
    // continue. Nothing happens when no long run is going.
    void StopAtBlockEnd();
    // The window is closing: the run going stops at its next presentation and
    // is not kept.
    void StopAtOnce();

    // The experiment every Start runs from now on, from a fresh network; the
    // opened network and the network as it stands are forgotten.
    void OpenExperiment(Experiment experiment);
    // Opens a saved network: the state holds it, and every Start from now on
    // runs the experiment's blocks from it instead of preparing a network,
    // until another experiment is opened. An experiment that does not fit the
    // network (its units, its target) gives way to the one the network was run
    // under. Returns "" or why the network cannot be opened, in one line
    // (`fileName` as given heads it; the caption names the file alone).
    std::string OpenNetwork(SavedNetwork network, const std::string& fileName);

    // What the menus offer.
    bool Running() const { return running_; }
    // A long run is going: Stop run applies.
    bool CanStop() const { return running_ && longRun_; }
    // The network as it stands is a run with blocks left to run: one stopped
    // here, or an opened file of an unfinished run.
    bool CanResume() const { return !running_ && asItStands_ && !asItStands_->complete; }
    // A run has accepted the network as it stands, or it was opened.
    bool CanSaveNetwork() const { return asItStands_ != nullptr; }
    // There is a last run, whose scores and seed can be saved or copied.
    bool CanSaveRunData() const { return lastRun_ != nullptr; }
    // There is a completed run with every block's network, for the inspector.
    bool CanInspect() const { return lastCompletedRun_ != nullptr; }
    // "stopped at block 12 of 57" while the network as it stands is that of a
    // run stopped here; "" otherwise.
    std::string StoppedText() const;

    // The experiment in force.
    const Experiment& experiment() const { return state_.experiment; }
    // The network opened with OpenNetwork, null when none is, and its file's
    // name without its folder.
    std::shared_ptr<const SavedNetwork> openedNetwork() const { return opened_; }
    const std::string& openedNetworkName() const { return openedName_; }
    // The network as it stands, to save: after a completed run (its network,
    // its random stream and its scores), after the last block of a stopped
    // one, or as opened; null for a network that no run has accepted yet.
    std::shared_ptr<const SavedNetwork> networkAsItStands() const { return asItStands_; }
    // The last run, however it ended, and the last that completed its blocks
    // with every block's network (the inspector's); null before there is one.
    std::shared_ptr<const WindowRun> lastRun() const { return lastRun_; }
    std::shared_ptr<const WindowRun> lastCompletedRun() const { return lastCompletedRun_; }
    // The run stopped here whose network the network as it stands is; null
    // when it is anything else.
    std::shared_ptr<const WindowRun> stoppedRun() const { return stoppedRun_; }

private:
    RunReport makeRun(bool resume);
    // The experiment a Resume continues under: its own, when the one in force
    // is not the one it was run under. "" or why it cannot be.
    std::string takeResumedExperiment();
    // Keeps a run that has ended for the menus and the inspector.
    void keepRun(std::shared_ptr<const WindowRun> run);

    SessionState& state_;
    SessionView& view_;
    RunStops stops_;
    std::shared_ptr<const SavedNetwork> opened_;
    std::string openedName_;
    std::shared_ptr<const SavedNetwork> asItStands_;
    std::shared_ptr<const WindowRun> stoppedRun_;
    std::shared_ptr<const WindowRun> lastRun_;
    std::shared_ptr<const WindowRun> lastCompletedRun_;
    bool running_ = false;
    bool longRun_ = false;
};

}  // namespace kelvane
