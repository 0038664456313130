#pragma once
// The uncertainty of fitted values by a residual bootstrap: each replicate
// makes data from the best fit's curve plus the best fit's residuals drawn
// again with replacement (in units of each point's sem where the data give
// one), and fits them again on other networks (seeds past the fit's own), so
// that the spread covers both the noise in the data with the misfit, and the
// noise of a finite number of simulated networks. The 95% interval of each
// value is the 2.5th to the 97.5th percentile of its refits.

#include <cstdint>
#include <vector>

#include "fit/fit_engine.h"

namespace kelvane {

struct ParameterInterval {
    double low = 0.0;
    double high = 0.0;
};

struct BootstrapResult {
    // One refit's values per replicate, in the order of the free parameters.
    std::vector<std::vector<double>> replicates;
    // One per free parameter.
    std::vector<ParameterInterval> intervals;
};

// The percentile `p` (0..1) of `values`, linear between order statistics
// (R's type 7).
double Percentile(std::vector<double> values, double p);

// Runs `replicates` refits. Replicate k (1-based) draws its residuals from a
// generator seeded with the fit's seed and k, and runs networks from seed
// S + k·R on; its fit has the settings of the original. Throws FitStopped when
// `keepGoing` says so.
BootstrapResult BootstrapFit(const FitSettings& settings, const FitResult& best, int replicates,
                             const FitKeepGoing& keepGoing = {});

}  // namespace kelvane
