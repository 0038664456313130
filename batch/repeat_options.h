#pragma once
// --repeat MANIFEST [--out-dir DIR]: the batch a manifest recorded, to be
// performed again and its bytes compared with the recorded ones.

#include <string>

#include "batch/batch_options.h"

namespace kelvane {

// Fills `options` with the batch that the manifest `options.repeatFile`
// describes: its experiment, --set and --sweep values, seed, runs and shard,
// and its outputs under their recorded names in `outDir` (the current folder
// when empty; a name that climbs out of the manifest's folder keeps its file
// name alone). Refuses to write over the recorded files, which are the
// evidence the repeat is checked against. Throws ExperimentError or
// ManifestError.
void TakeBatchFromManifest(BatchOptions& options, const std::string& outDir);

}  // namespace kelvane
