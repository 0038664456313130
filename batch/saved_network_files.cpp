/*
 * Collects the saved files from several threads under a mutex and hands out a sorted copy.
 */
#include "batch/saved_network_files.h"

#include <algorithm>

namespace kelvane {

void SavedNetworkFiles::add(File file) {
    const std::lock_guard lock(mutex_);
    files_.push_back(std::move(file));
}

std::vector<SavedNetworkFiles::File> SavedNetworkFiles::inOrder() const {
    std::vector<File> files;
    {
        // Copying under the lock lets the sort run without holding up add.
        const std::lock_guard lock(mutex_);
        files = files_;
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
        return a.run != b.run ? a.run < b.run : a.block < b.block;
    });
    return files;
}

}  // namespace kelvane
