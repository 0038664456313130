#pragma once
// The closing warning of a batch that lost many of its runs to floating-point
// faults. A few faulted runs are the model's own behaviour and their seeds are
// listed anyway; when more than a tenth of the runs stop, the summary's later
// blocks average over the survivors only, and the user should know why.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

// The page that explains which runs stop and why.
inline constexpr std::string_view kRunsThatStopPage = "docs/model.md#runs-that-stop";

// "[LABEL: ]F of R runs stopped on a floating-point fault (P%); long schedules
// and some settings overflow: see docs/model.md#runs-that-stop" when `faulted`
// is more than a tenth of `runs`; nothing otherwise. `label` names the
// condition of a sweep ("" for none). P is rounded to the nearest whole percent.
std::optional<std::string> FaultShareWarning(std::string_view label, std::uint64_t faulted,
                                             std::uint64_t runs);

}  // namespace kelvane
