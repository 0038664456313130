/*
 * Feeds the input to the network file's parser and, if it is accepted, checks the result for
 * consistency and sends it through a write, read and write round trip. Inconsistency runs before
 * anything is written, so a malformed network is reported as such and not as a failed round trip.
 */
#include "fuzz/network_file_property.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "fuzz/reader_fuzzing.h"
#include "network_file/network_file.h"

namespace kelvane::fuzz {

namespace {

// An empty range passes, which is why sizes are tested separately.
template <class Values>
bool AllFinite(const Values& values) {
    for (const double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// What is inconsistent in an accepted network; "" when nothing.
std::string Inconsistency(const SavedNetwork& network) {
    const auto units = static_cast<std::size_t>(network.Units());
    const auto patterns = static_cast<std::size_t>(network.Patterns());
    if (units == 0 || patterns == 0)
        return "a network of no units or no patterns";
    // The row count is settled before the loop indexes the rows, and each row's length before its
    // diagonal entry is read.
    if (network.weights.size() != units)
        return "weights of another size than the units";
    for (std::size_t i = 0; i < units; ++i) {
        if (network.weights[i].size() != units || !AllFinite(network.weights[i]))
            return "a row of weights of another size, or not finite";
        if (network.weights[i][i] != 0.0)
            return "a weight of a unit to itself";
    }
    if (network.patterns.size() != patterns * units || !AllFinite(network.patterns))
        return "patterns of another size, or not finite";
    if (!AllFinite(network.activation))
        return "activations that are not finite";
    // The sign is tested first, because a negative block would wrap in the cast. Block 2 with 3
    // patterns needs 9 scores.
    if (network.block < 0 ||
        network.scores.size() != (static_cast<std::size_t>(network.block) + 1) * patterns)
        return "scores of another size than the blocks and patterns";
    // A position equal to the number of state words is accepted.
    if (network.randomStream.position > MersenneTwister::kStateWords)
        return "a random stream's position beyond its state";
    return {};
}

}  // namespace

std::string CheckNetworkFileProperty(std::span<const std::uint8_t> data) {
    SavedNetwork network;
    try {
        // Only NetworkFileError counts as a refusal; any other exception leaves this function.
        network = ParseNetworkFile(InputText(data), "input.h5");
    } catch (const NetworkFileError& refusal) {
        return RefusalProblem(refusal);
    }
    if (std::string problem = Inconsistency(network); !problem.empty())
        return "accepted " + problem;

    const std::string bytes = NetworkFileBytes(network);
    SavedNetwork again;
    try {
        again = ParseNetworkFile(bytes, "written.h5");
    } catch (const NetworkFileError& refusal) {
        return "the accepted network was written as a file that is refused: " +
               std::string(refusal.what());
    }
    if (!(again == network))
        return "the accepted network was written as a file that reads as another network";
    // Compares the two written files directly, so the result does not rest on the network's ==
    // alone.
    if (NetworkFileBytes(again) != bytes)
        return "the network read back is written as other bytes";
    return {};
}

}  // namespace kelvane::fuzz
