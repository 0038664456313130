#pragma once
// The network files a batch's runs saved, for its manifest. Kept apart from
// network_runs.h, since the tool's ending reads the list in every build, with
// network files or without.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kelvane {

// The network files the runs saved, each with the SHA-256 of its bytes. Runs on
// several threads add to it; the manifest lists them in run and block order,
// whichever run finished first.
class SavedNetworkFiles {
public:
    struct File {
        std::uint64_t run = 0;
        int block = 0;
        std::string path;
        std::string sha256;
    };
    void add(File file);
    std::vector<File> inOrder() const;

private:
    mutable std::mutex mutex_;
    std::vector<File> files_;
};

}  // namespace kelvane
