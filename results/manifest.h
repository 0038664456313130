#pragma once
// The manifest: a small TOML file beside a batch's outputs that says how they
// were made (the program's version, the whole experiment, every --set and
// --sweep, the first seed, the runs, the shard) and which bytes they hold (the
// SHA-256 of each), so that `kelvane-batch --repeat` can make them again and a
// merge can check the shards it joins. Plain C++, no Qt: the window writes the
// manifest of a single run through the same two functions.
//
// A fit's manifest is a batch's with a fit table: the same version, experiment,
// --set, seed, runs and outputs, and what the fit was asked besides (the data,
// the free keys, the search). It keeps a layout of its own in the file, which
// `kelvane-batch fit --repeat` reads.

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

// What a fit was asked beyond a batch (fit/fit_request.h holds the same as the
// command line gave it); its runs, seed, experiment file and --set are the
// batch's.
struct ManifestFit {
    std::string dataFile;
    std::string dataSha256;  // of the data the fit read
    // --free KEY=LOW:HIGH[:START] texts, in order.
    std::vector<std::string> free;
    std::string link;
    std::string method;
    int maxEvaluations = 0;
    int bootstrap = 0;
    friend bool operator==(const ManifestFit&, const ManifestFit&) = default;
};

struct Manifest {
    // Unused in a fit's manifest, which names no program.
    std::string program = "kelvane-batch";
    std::string version;
    // Every key of the experiment that ran, --set values included; with a
    // sweep, that of its first condition, which the sweeps then vary. A fit's
    // is the experiment it started from.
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
    // Set for a fit's manifest, which then has no sweeps, shard, input or
    // networks.
    std::optional<ManifestFit> fit;
};

// The tool a manifest is read for: each refuses the other's manifests.
enum class ManifestKind { Batch, Fit };

// What two manifests disagree on among the things that decide the results (all
// but the shard's index, the outputs and where files lie), such as "the first
// seed"; nothing when they describe shards of one batch.
std::optional<std::string> BatchDifference(const Manifest& a, const Manifest& b);

class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The manifest's text, in a fit's layout when it has a fit table. The same
// content always gives the same bytes.
std::string ManifestToToml(const Manifest& manifest);

// Reads a manifest's text; `nameForMessages` begins every message. Throws
// ManifestError for anything that is not a manifest of `kind` (for a batch, of
// kManifestFormat), with the line and the key where the fault is.
Manifest ParseManifest(std::string_view text, const std::filesystem::path& nameForMessages,
                       ManifestKind kind = ManifestKind::Batch);

// Writes the manifest as the batch's files are written (save_file.h): an
// existing manifest is replaced only by a complete one, on the disk, keeping
// its permissions; a link is written through. Throws ManifestError.
void WriteManifest(const std::filesystem::path& file, const Manifest& manifest);

// Reads a manifest file. Throws ManifestError.
Manifest ReadManifest(const std::filesystem::path& file, ManifestKind kind = ManifestKind::Batch);

// Why a program of version `programVersion` cannot repeat the manifest's batch
// byte for byte, or nothing when it can: versions that share major and minor
// number promise the same results.
std::optional<std::string> VersionProblem(const Manifest& manifest,
                                          std::string_view programVersion);

}  // namespace kelvane
