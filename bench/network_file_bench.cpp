// Saving a network: its file's bytes made in memory, and the whole save through
// the atomic writer (a temporary file, fsync, rename), at the classic 40 units and
// at the most, 2,048.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "network_file/network_file.h"

namespace kelvane::bench {
namespace {

SavedNetwork SizedNetwork(int units) {
    SavedNetwork network;
    network.experimentToml = "[network]\nunits = " + std::to_string(units) + "\n";
    network.activation = UnitValues(units);
    network.weights = UnitMatrix(units);
    // Seeding with the unit count gives both benchmarks the same network at a given size, so their
    // times can be set against each other.
    std::mt19937_64 gen(static_cast<unsigned>(units));
    std::normal_distribution<double> normal(0.0, 0.5);
    for (int i = 0; i < units; ++i) {
        network.activation[static_cast<std::size_t>(i)] = normal(gen);
        // The diagonal is zero and takes no draw from the generator, so a row of 40 units uses 39.
        for (int j = 0; j < units; ++j)
            network.weights[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                i == j ? 0.0 : normal(gen);
    }
    // The pattern list is flat: this one name goes with the one run of `units` values pushed
    // below.
    network.patternNames = {"target"};
    for (int i = 0; i < units; ++i)
        network.patterns.push_back(normal(gen));
    network.block = 30;
    network.scores.assign(31, 0.25);
    network.randomStream = RandomSource(1).save();
    return network;
}

void BM_NetworkFileBytes(benchmark::State& state) {
    // The network is built ahead of the timed loop, so its draws, over four million at 2,048
    // units, do not count.
    const SavedNetwork network = SizedNetwork(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkFileBytes(network));
}
BENCHMARK(BM_NetworkFileBytes)->Arg(40)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_SaveNetworkFile(benchmark::State& state) {
    const SavedNetwork network = SizedNetwork(static_cast<int>(state.range(0)));
    std::string folder = (std::filesystem::temp_directory_path() / "kelvane-bench-XXXXXX").string();
    // mkdtemp writes the name it chose over the six X's in place, so it needs the string's own
    // writable buffer; afterwards `folder` names the real directory.
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / "network.h5";
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveNetworkFile(path, network));
    // Timing stops when the loop ends, so the clean-up is not measured.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveNetworkFile)->Arg(40)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvane::bench
