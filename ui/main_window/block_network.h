#pragma once
// The network of any block of a run the window made, to save as a network
// file. The run's record keeps every block's weights but not its random stream,
// which a file needs so that the run can go on from it; runs are exact, so the
// run is made again from its seed up to that block and taken as it stands there.

#include "network_file/saved_network.h"
#include "ui/session/window_run.h"

namespace kelvane {

// The network after block `block` (0: the accepted network, or the opened one
// the run began from) of a run that reached it, as the batch tool saves it.
SavedNetwork NetworkAtBlock(const WindowRun& run, int block);

}  // namespace kelvane
