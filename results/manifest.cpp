#include "results/manifest.h"

#include <charconv>
#include <limits>

#include <toml++/toml.h>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/text_file.h"
#include "experiment/value_text.h"
#include "results/batch_limits.h"
#include "results/save_file.h"

namespace kelvane {

namespace {

// The experiment's own TOML, verbatim: a literal string keeps it readable and
// needs no escapes, unless the text itself holds three single quotes.
std::string MultiLineString(const std::string& text) {
    if (text.find("'''") == std::string::npos)
        return "'''\n" + text + "'''";
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return "\"\"\"\n" + escaped + "\"\"\"";
}

// Reads the manifest's tables, naming the place of each fault.
class ManifestReader {
public:
    ManifestReader(const toml::table& root, std::string name)
        : root_(root), name_(std::move(name)) {}

    Manifest read() {
        const std::int64_t format = integer(root_, "format", "");
        if (format != kManifestFormat)
            fail(root_["format"].node(), "is a manifest of format " + IntegerText(format) +
                                             "; this kelvane-batch reads format " +
                                             IntegerText(kManifestFormat) + " only");
        Manifest manifest;
        manifest.program = text(root_, "program", "");
        manifest.version = text(root_, "version", "");
        const toml::table& batch = table(root_, "batch");
        manifest.firstSeed =
            static_cast<std::uint32_t>(integer(batch, "first_seed", "batch.", 4294967295));
        // No tool writes a batch of more runs, or more shards than runs; a
        // merge and a repeat rely on both (RunsOfShard's products, a merge's
        // count of the shards it lacks).
        manifest.runs = static_cast<std::uint64_t>(integer(
            batch, "runs", "batch.", static_cast<std::int64_t>(kMaxRuns), 1));
        manifest.settings = texts(batch, "set", "batch.");
        if (batch.contains("shard"))
            manifest.shard = shard(batch, manifest.runs);
        if (root_.contains("input"))
            manifest.input = input(table(root_, "input"));
        if (root_.contains("networks"))
            manifest.networks = networks(table(root_, "networks"));
        if (const toml::array* sweeps = root_["sweep"].as_array()) {
            for (const toml::node& node : *sweeps)
                manifest.sweeps.push_back(sweep(node));
        }
        if (const toml::array* outputs = root_["output"].as_array()) {
            for (const toml::node& node : *outputs) {
                ManifestOutput listed = output(node);
                if (listed.kind == kNetworkOutput && !manifest.networks)
                    fail(&node, "output.kind \"network\" needs the [networks] table that says "
                                "where and when the networks were saved");
                // A batch writes one file of each kind but networks; a repeat
                // could not make a second.
                for (const ManifestOutput& earlier : manifest.outputs)
                    if (earlier.kind == listed.kind &&
                        (listed.kind != kNetworkOutput || earlier.file == listed.file))
                        fail(&node, "output " + TomlQuoted(listed.file) + " of kind " +
                                        TomlQuoted(listed.kind) +
                                        " is listed twice; a batch writes one file of each kind "
                                        "and each network once");
                manifest.outputs.push_back(std::move(listed));
            }
        }
        const toml::table& experiment = table(root_, "experiment");
        manifest.experimentFile = text(experiment, "file", "experiment.");
        const std::string toml = text(experiment, "toml", "experiment.");
        try {
            manifest.experiment = ParseExperiment(toml, name_ + " [experiment] toml", ".");
        } catch (const ExperimentError& error) {
            throw ManifestError(error.what());
        }
        return manifest;
    }

private:
    [[noreturn]] void fail(const toml::node* node, const std::string& message) const {
        std::string place = name_;
        if (node && node->source().begin.line > 0)
            place += ":" + std::to_string(node->source().begin.line);
        throw ManifestError(place + ": " + message);
    }

    const toml::node& required(const toml::table& table, std::string_view key,
                               std::string_view prefix) const {
        const toml::node* node = table.get(key);
        if (!node)
            fail(&table, "the key " + std::string(prefix) + std::string(key) + " is missing");
        return *node;
    }

    const toml::table& table(const toml::table& parent, std::string_view key) const {
        const toml::table* found = required(parent, key, "").as_table();
        if (!found)
            fail(parent.get(key), std::string(key) + " must be a table");
        return *found;
    }

    std::int64_t integer(const toml::table& table, std::string_view key, std::string_view prefix,
                         std::int64_t max = std::numeric_limits<std::int64_t>::max(),
                         std::int64_t min = 0) const {
        const toml::node& node = required(table, key, prefix);
        const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
        if (!value || *value < min || *value > max)
            fail(&node, std::string(prefix) + std::string(key) + " must be an integer from " +
                            IntegerText(min) + " to " + IntegerText(max));
        return *value;
    }

    std::string text(const toml::table& table, std::string_view key,
                     std::string_view prefix) const {
        const toml::node& node = required(table, key, prefix);
        const std::optional<std::string> value = node.value_exact<std::string>();
        if (!value)
            fail(&node, std::string(prefix) + std::string(key) + " must be a string");
        return *value;
    }

    std::vector<std::string> texts(const toml::table& table, std::string_view key,
                                   std::string_view prefix) const {
        const toml::array* array = required(table, key, prefix).as_array();
        std::vector<std::string> values;
        if (array) {
            for (const toml::node& element : *array) {
                if (!element.is_string())
                    break;
                values.push_back(*element.value_exact<std::string>());
            }
        }
        if (!array || values.size() != array->size())
            fail(table.get(key),
                 std::string(prefix) + std::string(key) + " must be a list of strings");
        return values;
    }

    ShardSlice shard(const toml::table& batch, std::uint64_t runs) const {
        const std::string value = text(batch, "shard", "batch.");
        const std::optional<ShardSlice> slice = ParseShard(value);
        if (!slice)
            fail(batch.get("shard"),
                 "batch.shard must be K/N with 1 <= K <= N; found " + TomlQuoted(value));
        if (slice->count > runs)
            fail(batch.get("shard"), "batch.shard: " + std::to_string(slice->count) +
                                         " shards of " + std::to_string(runs) +
                                         " runs; a batch has at most one shard per run");
        return *slice;
    }

    SweepAxis sweep(const toml::node& node) const {
        const toml::table* entry = node.as_table();
        if (!entry)
            fail(&node, "every [[sweep]] must be a table");
        SweepAxis axis{text(*entry, "key", "sweep."), texts(*entry, "values", "sweep.")};
        if (const toml::node* with = entry->get("with_previous")) {
            if (!with->is_boolean())
                fail(with, "sweep.with_previous must be true or false");
            axis.withPrevious = *with->value_exact<bool>();
        }
        return axis;
    }

    ManifestOutput output(const toml::node& node) const {
        const toml::table* entry = node.as_table();
        if (!entry)
            fail(&node, "every [[output]] must be a table");
        ManifestOutput result{text(*entry, "kind", "output."), text(*entry, "file", "output."),
                              text(*entry, "sha256", "output.")};
        if (result.kind != kRunsOutput && result.kind != kSummaryOutput &&
            result.kind != kChartOutput && result.kind != kNetworkOutput)
            fail(entry->get("kind"),
                 "output.kind must be \"runs\", \"summary\", \"chart\" or \"network\"; "
                 "found " +
                     TomlQuoted(result.kind));
        checkSha256(*entry, "output.");
        return result;
    }

    void checkSha256(const toml::table& entry, std::string_view prefix) const {
        const std::string sha256 = text(entry, "sha256", prefix);
        if (sha256.size() != 64 || sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
            fail(entry.get("sha256"), std::string(prefix) + "sha256 must be 64 hexadecimal digits");
    }

    ManifestInput input(const toml::table& entry) const {
        ManifestInput result{text(entry, "option", "input."), text(entry, "file", "input."),
                             text(entry, "sha256", "input.")};
        if (result.option != "--start-from" && result.option != "--resume")
            fail(entry.get("option"), "input.option must be \"--start-from\" or \"--resume\"; "
                                      "found " +
                                          TomlQuoted(result.option));
        if (result.file.empty())
            fail(entry.get("file"), "input.file must name the network file");
        checkSha256(entry, "input.");
        return result;
    }

    ManifestNetworks networks(const toml::table& entry) const {
        ManifestNetworks result{text(entry, "folder", "networks."), {}};
        if (result.folder.empty())
            fail(entry.get("folder"), "networks.folder must name a folder");
        const toml::array* blocks = required(entry, "blocks", "networks.").as_array();
        bool good = blocks && !blocks->empty();
        if (good) {
            for (const toml::node& element : *blocks) {
                const std::optional<std::int64_t> block = element.value_exact<std::int64_t>();
                // Ascending and below any schedule's length, as the batch writes them.
                good = block && *block >= 0 && *block <= std::numeric_limits<int>::max() &&
                       (result.blocks.empty() || *block > result.blocks.back());
                if (!good)
                    break;
                result.blocks.push_back(static_cast<int>(*block));
            }
        }
        if (!good)
            fail(entry.get("blocks"),
                 "networks.blocks must be a list of block numbers from 0 upwards, ascending");
        return result;
    }

    const toml::table& root_;
    std::string name_;
};

// "1.0.3" -> (1, 0); nothing for a text of another form.
std::optional<std::pair<std::uint64_t, std::uint64_t>> MajorMinor(std::string_view version) {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    const char* end = version.data() + version.size();
    auto [dot, error] = std::from_chars(version.data(), end, major);
    if (error != std::errc() || dot == end || *dot != '.')
        return std::nullopt;
    auto [rest, minorError] = std::from_chars(dot + 1, end, minor);
    if (minorError != std::errc() || (rest != end && *rest != '.'))
        return std::nullopt;
    return std::pair{major, minor};
}

}  // namespace

std::optional<std::string> BatchDifference(const Manifest& a, const Manifest& b) {
    auto shards = [](const Manifest& m) {
        return m.shard ? m.shard->count : 1;
    };
    if (a.program != b.program || a.version != b.version)
        return "the program's version";
    if (a.experiment != b.experiment)
        return "the experiment";
    if (a.experimentFile != b.experimentFile || a.settings != b.settings)
        return "the experiment file or --set";
    if (a.sweeps != b.sweeps)
        return "--sweep";
    if (a.firstSeed != b.firstSeed)
        return "the first seed";
    if (a.runs != b.runs)
        return "the runs";
    if (shards(a) != shards(b))
        return "the number of shards";
    // The network the runs began with is the same when its bytes are, wherever it lies.
    auto inputOf = [](const Manifest& m) {
        return m.input ? m.input->option + " " + m.input->sha256 : std::string();
    };
    if (inputOf(a) != inputOf(b))
        return "the network file the runs began with";
    auto savedBlocks = [](const Manifest& m) {
        return m.networks ? m.networks->blocks : std::vector<int>();
    };
    if (a.networks.has_value() != b.networks.has_value() || savedBlocks(a) != savedBlocks(b))
        return "--save-networks or --save-blocks";
    return std::nullopt;
}

std::string ManifestToToml(const Manifest& manifest) {
    std::string text =
        "# How the files below were made, and the SHA-256 of each. To make them again:\n"
        "#   kelvane-batch --repeat THIS-FILE --out-dir FOLDER\n"
        "format = " +
        IntegerText(kManifestFormat) +
        "\n"
        "program = " +
        TomlQuoted(manifest.program) +
        "\n"
        "version = " +
        TomlQuoted(manifest.version) +
        "\n"
        "\n[batch]\n"
        "first_seed = " +
        IntegerText(manifest.firstSeed) +
        "\n"
        "runs = " +
        IntegerText(static_cast<std::int64_t>(manifest.runs)) +
        "  # of every condition\n"
        "set = " +
        TomlQuotedList(manifest.settings) + "\n";
    if (manifest.shard)
        text += "shard = " + TomlQuoted(ShardText(*manifest.shard)) + "\n";
    if (manifest.input)
        text += "\n# The network file the runs began with; a repeat needs these very bytes.\n"
                "[input]\noption = " +
                TomlQuoted(manifest.input->option) + "\nfile = " + TomlQuoted(manifest.input->file) +
                "\nsha256 = " + TomlQuoted(manifest.input->sha256) + "\n";
    if (manifest.networks) {
        text += "\n[networks]\nfolder = " + TomlQuoted(manifest.networks->folder) + "\nblocks = [";
        for (std::size_t i = 0; i < manifest.networks->blocks.size(); ++i)
            text += (i == 0 ? "" : ", ") + IntegerText(manifest.networks->blocks[i]);
        text += "]\n";
    }
    for (const SweepAxis& axis : manifest.sweeps)
        text +=
            "\n[[sweep]]\nkey = " + TomlQuoted(axis.key) +
            "\nvalues = " + TomlQuotedList(axis.values) + "\n" +
            (axis.withPrevious ? "with_previous = true  # value for value with the sweep above\n"
                               : "");
    for (const ManifestOutput& output : manifest.outputs)
        text += "\n[[output]]\nkind = " + TomlQuoted(output.kind) +
                "\nfile = " + TomlQuoted(output.file) + "\nsha256 = " + TomlQuoted(output.sha256) +
                "\n";
    text +=
        "\n[experiment]\n"
        "file = " +
        TomlQuoted(manifest.experimentFile) +
        "\n"
        "# Every key of the experiment that ran, the --set values included; with a sweep,\n"
        "# its first condition (the sweeps set their keys for each condition in turn).\n"
        "toml = " +
        MultiLineString(ExperimentToToml(manifest.experiment)) + "\n";
    return text;
}

Manifest ParseManifest(std::string_view text, const std::filesystem::path& nameForMessages) {
    const std::string name = nameForMessages.string();
    toml::table root;
    try {
        root = toml::parse(text, std::string_view(name));
    } catch (const toml::parse_error& error) {
        throw ManifestError(name + ":" + std::to_string(error.source().begin.line) +
                            ": not a manifest (" + OneLineText(error.description()) + ")");
    }
    return ManifestReader(root, name).read();
}

void WriteManifest(const std::filesystem::path& file, const Manifest& manifest) {
    // The same writer as the outputs it describes: a manifest is replaced
    // only by a complete one that is on the disk.
    if (!SaveWholeFile(file.string(), ManifestToToml(manifest)).empty())
        throw ManifestError("'" + file.string() + "' cannot be written");
}

Manifest ReadManifest(const std::filesystem::path& file) {
    std::string text;
    try {
        text = ReadTextFile(file);
    } catch (const ExperimentError& error) {
        throw ManifestError(file.string() + ": " + error.what());
    }
    return ParseManifest(text, file);
}

std::optional<std::string> VersionProblem(const Manifest& manifest,
                                          std::string_view programVersion) {
    const auto theirs = MajorMinor(manifest.version);
    // Any program of the project may have written it (the window too): they
    // share one version and one engine.
    if (theirs && theirs == MajorMinor(programVersion))
        return std::nullopt;
    return "was written by " + manifest.program + " " + manifest.version + ", whose results " +
           "this kelvane-batch " + std::string(programVersion) +
           " does not promise to repeat; use a kelvane-batch of version " +
           (theirs ? std::to_string(theirs->first) + "." + std::to_string(theirs->second) + ".x"
                   : manifest.version);
}

}  // namespace kelvane
