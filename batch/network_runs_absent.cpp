// kelvane-batch without network files (a build without HDF5): asking for one is
// refused before any run.

#include "batch/network_runs.h"

namespace kelvane {

std::string PrepareNetworkRuns(BatchOptions& options, PerformRun& /*perform*/) {
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string&>{"--save-networks", options.saveNetworks},
          {"--save-blocks", options.saveBlocks},
          {"--start-from", options.startFrom},
          {"--resume", options.resume}}) {
        if (!value.empty())
            return std::string(name) +
                   ": this kelvane-batch was built without network files (HDF5)";
    }
    return {};
}

}  // namespace kelvane
