#pragma once
// The preparation drew as many networks as it may and none had a target score
// below the threshold. Not a floating-point fault: the run never started.

#include <stdexcept>
#include <string>

namespace kelvane {

class PreparationFailed : public std::runtime_error {
public:
    PreparationFailed(double threshold, int attempts);

    double threshold() const noexcept { return threshold_; }
    int attempts() const noexcept { return attempts_; }

private:
    double threshold_;
    int attempts_;
};

// "preparation failed": the status a batch records for such a run.
inline constexpr const char* kPreparationFailedName = "preparation failed";

}  // namespace kelvane
