#pragma once
// What a fit was asked, as its command line gave it: enough to tell the fit in
// its outputs and to repeat it from its manifest.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {

struct FitRequest {
    std::string dataFile;
    std::string experimentFile;
    // --set KEY=VALUE texts, in order.
    std::vector<std::string> settings;
    // --free KEY=LOW:HIGH[:START] texts, in order.
    std::vector<std::string> free;
    std::uint64_t runs = 100;
    std::uint32_t seed = 0;
    std::string link = "none";
    std::string method = "crs2+bobyqa";
    int maxEvaluations = 200;
    // Residual-bootstrap refits for the values' intervals; 0 for none.
    int bootstrap = 0;
};

// The command that makes this fit, without its output names and thread count,
// which change no result: "kelvane-batch fit --data obs.csv --free ... --seed 1 ...".
std::string FitCommandText(const FitRequest& request);

}  // namespace kelvane
