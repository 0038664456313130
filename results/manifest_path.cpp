/*
 * Derives a manifest's path purely from the text of an output's name, without touching the disk.
 */
#include "results/manifest_path.h"

#include <filesystem>

namespace kelvane {

std::string ManifestPathFor(const std::string& firstOutput) {
    const std::filesystem::path path(firstOutput);
    // stem() drops only the last extension, so "runs.tar.gz" gives "runs.tar.manifest.toml".
    return (path.parent_path() / path.stem()).string() + ".manifest.toml";
}

std::string DefaultManifestPath(const std::string& out, const std::string& summary,
                                const std::string& chart) {
    const std::string& first = !out.empty() ? out : !summary.empty() ? summary : chart;
    return first.empty() ? std::string() : ManifestPathFor(first);
}

}  // namespace kelvane
