// The network files module of kelvane-batch (part_modules.h): the network
// files and HDF5 behind one table, loaded only by a batch that saves or opens a
// network.

#include "batch/network_runs.h"
#include "batch/part_modules.h"

extern "C" __attribute__((visibility("default"))) const kelvane::NetworkFilesModule*
kelvane_network_files_module() {
    static const kelvane::NetworkFilesModule table{
        {KELVANE_VERSION, kelvane::kPartModuleLayout},
        &kelvane::PrepareNetworkRuns,
    };
    return &table;
}
