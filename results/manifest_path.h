#pragma once
// Where a manifest goes when nobody names it: beside the file it describes, so
// that the batch tool, its merge and the window's saved runs all put it in the
// same place and `kelvane-batch merge` finds a shard's manifest by its runs file.

#include <string>

namespace kelvane {

// The first output's folder and stem, with ".manifest.toml"
// ("out/runs.csv" -> "out/runs.manifest.toml").
std::string ManifestPathFor(const std::string& firstOutput);

// The default manifest of a batch: beside its first output, the runs file,
// else the summary, else the chart. "" when it writes none of them.
std::string DefaultManifestPath(const std::string& out, const std::string& summary,
                                const std::string& chart);

}  // namespace kelvane
