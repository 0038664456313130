#pragma once
// What a run session tells whoever shows it: the run's own events as they come,
// and around them what changed for the caption, the panels and the menus. The
// window draws and words these; a test records them.

#include <cstdint>
#include <string>

#include "model/network_state.h"
#include "run/run_ending.h"
#include "run/run_events.h"

namespace kelvane {

// How a Start or a Resume went.
struct RunReport {
    // Whether a run was made; not while one is going, nor when there is
    // nothing to resume or the resume was refused (`problem` says why).
    bool made = false;
    // How the run ended, and the seed it ran with.
    RunEnding ending;
    std::uint32_t seed = 0;
    // For a floating-point fault: whether the run was the default
    // experiment's, whose share of such runs is known.
    bool defaultExperiment = false;
    // Whether it was made as a long run (one that can be stopped).
    bool longRun = false;
    // Whether it is kept as the last run: every run is, except one stopped
    // within a block because the window is closing, or one a fault of the
    // program ended.
    bool kept = false;
    // A kept run stopped at the end of a block: the network in the state is
    // the one after that block, and the session's StoppedText says where.
    bool stoppedAtBlockEnd = false;
    // For the user, in a box: why a Resume was refused, a preparation that
    // gave up, or a fault of the program. A floating-point fault is told by
    // `ending` alone, for the view to word with its seed.
    std::string problem;
};

class SessionView {
public:
    virtual ~SessionView() = default;

    // Listens to every run, told each event before the run's record is: the
    // panels are drawn from it as the run goes.
    virtual RunEvents& RunDrawing() = 0;

    // The experiment in force changed, or the network the Starts begin from.
    virtual void CaptionChanged() = 0;
    // The state is to hold a fresh network of the experiment's units, drawn
    // as at start-up (the window's PaintB1 makes it: it reseeds from the
    // clock, orders the weight squares and initialises the network).
    virtual void FreshNetwork() = 0;
    // The state holds an opened network: every panel shows it, the chart empty.
    virtual void ShowNetwork(const NetworkState& network) = 0;
    // The network as it stands was replaced by an opened one or a fresh one.
    virtual void NetworkChanged() = 0;

    // A run is about to begin: `longRun` whether it can be stopped (and the
    // view stays responsive while it goes), `resuming` whether it continues a run.
    virtual void RunBeginning(bool longRun, bool resuming) = 0;
    // The run is over and, when report.kept, kept as the last run.
    virtual void RunEnded(const RunReport& report) = 0;
};

}  // namespace kelvane
