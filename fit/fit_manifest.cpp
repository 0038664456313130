/*
 * Splits a fit's request between a manifest's own fields and its fit table, and puts it together
 * again, so a request field has to be copied in both directions or a repeated fit would run with
 * its default.
 */
#include "fit/fit_manifest.h"

namespace kelvane {

Manifest FitManifest(const FitRequest& request, const std::string& dataSha256,
                     const Experiment& experiment) {
    Manifest manifest;
    manifest.experiment = experiment;
    manifest.experimentFile = request.experimentFile;
    manifest.settings = request.settings;
    manifest.firstSeed = request.seed;
    manifest.runs = request.runs;
    // Filled by position, so this order must follow the declaration of ManifestFit.
    manifest.fit = ManifestFit{request.dataFile, dataSha256,     request.free,
                               request.link,     request.method, request.maxEvaluations,
                               request.bootstrap};
    return manifest;
}

FitRequest RequestOf(const Manifest& manifest) {
    // The manifest must hold a fit table; value() throws where there is none.
    const ManifestFit& fit = manifest.fit.value();
    FitRequest request;
    request.dataFile = fit.dataFile;
    request.experimentFile = manifest.experimentFile;
    request.settings = manifest.settings;
    request.free = fit.free;
    request.runs = manifest.runs;
    request.seed = manifest.firstSeed;
    request.link = fit.link;
    request.method = fit.method;
    request.maxEvaluations = fit.maxEvaluations;
    request.bootstrap = fit.bootstrap;
    return request;
}

}  // namespace kelvane
