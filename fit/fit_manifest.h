#pragma once
// A fit's request as its manifest records it (results/manifest.h: a batch's
// manifest with a fit table), and back, so that `kelvane-batch fit --repeat`
// can redo the fit and say whether every byte is the same.

#include <string>

#include "experiment/experiment.h"
#include "fit/fit_request.h"
#include "results/manifest.h"

namespace kelvane {

// The manifest of a fit asked `request`, which read data of SHA-256
// `dataSha256` and started from `experiment`; the program's version and the
// outputs are the caller's to add.
Manifest FitManifest(const FitRequest& request, const std::string& dataSha256,
                     const Experiment& experiment);

// What a fit's manifest (one with a fit table) says the fit was asked.
FitRequest RequestOf(const Manifest& manifest);

}  // namespace kelvane
