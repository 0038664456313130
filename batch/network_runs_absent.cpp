// kelvane-batch without network files (a build without HDF5): asking for one is
// refused before any run.

#include "batch/network_runs.h"

namespace kelvane {

void SavedNetworkFiles::add(File file) {
    const std::lock_guard lock(mutex_);
    files_.push_back(std::move(file));
}

std::vector<SavedNetworkFiles::File> SavedNetworkFiles::inOrder() const { return {}; }

std::string PrepareNetworkRuns(BatchOptions& options, NetworkRuns& /*runs*/) {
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
