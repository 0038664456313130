#pragma once
// The manifest: a small TOML file beside a batch's outputs that says how they
// were made (the program's version, the whole experiment, every --set and
// --sweep, the first seed, the runs, the shard) and which bytes they hold (the
// SHA-256 of each), so that `kelvane-batch --repeat` can make them again and a
// merge can check the shards it joins. Plain C++, no Qt: the window writes the
// manifest of a single run through the same two functions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/experiment.h"
#include "results/shard.h"
#include "results/sweep_axis.h"

namespace kelvane {

// The layout of the file; a reader refuses any other.
inline constexpr std::int64_t kManifestFormat = 1;

// The kinds of output, in the order a manifest lists them.
inline constexpr std::string_view kRunsOutput = "runs";
inline constexpr std::string_view kSummaryOutput = "summary";
inline constexpr std::string_view kChartOutput = "chart";
// A network saved during the runs; a batch saves any number of them.
inline constexpr std::string_view kNetworkOutput = "network";

struct ManifestOutput {
    std::string kind;  // kRunsOutput, kSummaryOutput, kChartOutput or kNetworkOutput
    // Relative to the manifest's folder, with '/' between folders.
    std::string file;
    std::string sha256;  // 64 lowercase hexadecimal digits
    friend bool operator==(const ManifestOutput&, const ManifestOutput&) = default;
};

// The network file every run began with: --start-from (each run starts from
// it) or --resume (the batch continues it). A repeat needs those very bytes.
struct ManifestInput {
    std::string option;  // "--start-from" or "--resume"
    // Relative to the manifest's folder, as the outputs are.
    std::string file;
    std::string sha256;
    friend bool operator==(const ManifestInput&, const ManifestInput&) = default;
};

// Where and after which blocks the runs saved their networks (--save-networks,
// --save-blocks); the files themselves are outputs of kind kNetworkOutput.
struct ManifestNetworks {
    // Relative to the manifest's folder.
    std::string folder;
    std::vector<int> blocks;  // ascending, 0 for the accepted network
    friend bool operator==(const ManifestNetworks&, const ManifestNetworks&) = default;
};

struct Manifest {
    std::string program = "kelvane-batch";
    std::string version;
    // Every key of the experiment that ran, --set values included; with a
    // sweep, that of its first condition, which the sweeps then vary.
    Experiment experiment;
    // The experiment file as it was named, for the reader; "" for none.
    std::string experimentFile;
    // The --set KEY=VALUE texts in order (already part of `experiment`).
    std::vector<std::string> settings;
    // Applied over `experiment`, the first varying slowest.
    std::vector<SweepAxis> sweeps;
    std::uint32_t firstSeed = 0;
    // Runs of every condition in the whole batch, all shards together.
    std::uint64_t runs = 0;
    std::optional<ShardSlice> shard;
    std::optional<ManifestInput> input;
    std::optional<ManifestNetworks> networks;
    std::vector<ManifestOutput> outputs;
};

// What two manifests disagree on among the things that decide the results (all
// but the shard's index, the outputs and where files lie), such as "the first
// seed"; nothing when they describe shards of one batch.
std::optional<std::string> BatchDifference(const Manifest& a, const Manifest& b);

class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The manifest's text. The same content always gives the same bytes.
std::string ManifestToToml(const Manifest& manifest);

// Reads a manifest's text; `nameForMessages` begins every message. Throws
// ManifestError for anything that is not a manifest of kManifestFormat, with
// the line and the key where the fault is.
Manifest ParseManifest(std::string_view text, const std::filesystem::path& nameForMessages);

// Writes the manifest as the batch's files are written (save_file.h): an
// existing manifest is replaced only by a complete one, on the disk, keeping
// its permissions; a link is written through. Throws ManifestError.
void WriteManifest(const std::filesystem::path& file, const Manifest& manifest);

// Reads a manifest file. Throws ManifestError.
Manifest ReadManifest(const std::filesystem::path& file);

// Why a program of version `programVersion` cannot repeat the manifest's batch
// byte for byte, or nothing when it can: versions that share major and minor
// number promise the same results.
std::optional<std::string> VersionProblem(const Manifest& manifest,
                                          std::string_view programVersion);

}  // namespace kelvane
