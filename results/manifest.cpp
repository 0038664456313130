/*
 * Turns the record of a batch or a fit into TOML and back. ManifestToToml picks one of two layouts
 * by whether manifest.fit is set, and WriteManifest saves the text. ReadManifest loads a file and
 * hands it to ParseManifest, whose ManifestReader checks the tables and reports the first fault as
 * a ManifestError. The writers and the reader share their key names only by convention, so a key
 * changed on one side must change on the other. BatchDifference and VersionProblem work on
 * manifests already in memory.
 */
#include "results/manifest.h"

#include <algorithm>
#include <limits>

#include <toml++/toml.h>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/number_reading.h"
#include "experiment/text_file.h"
#include "experiment/value_text.h"
#include "results/batch_limits.h"
#include "results/save_file.h"

namespace kelvane {

namespace {

// The experiment's own TOML, verbatim: a literal string keeps it readable and
// needs no escapes, unless the text itself holds three single quotes.
std::string MultiLineString(const std::string& text) {
    // TOML drops a line break that directly follows the opening quotes, so the one added here does
    // not become part of the text.
    if (text.find("'''") == std::string::npos)
        return "'''\n" + text + "'''";
    std::string escaped;
    // With every double quote escaped, no three of them can close the string early, and an escaped
    // backslash cannot start an escape of its own. Line breaks stay as they are, since a
    // multi-line string allows them.
    for (const char c : text) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return "\"\"\"\n" + escaped + "\"\"\"";
}

// What differs between the two layouts' outputs.
struct Layout {
    // The kinds of [[output]], in the order the tool lists them.
    std::vector<std::string_view> kinds;
    // Why no kind may come twice.
    std::string_view writes;
};

// output() accepts just the kinds listed for its layout, so a new kind of file must be added here
// before a manifest that names it can be read.
const Layout kBatchLayout{{kRunsOutput, kSummaryOutput, kChartOutput, kNetworkOutput},
                          "a batch writes one file of each kind and each network once"};
const Layout kFitLayout{{"fit", "trace", kSummaryOutput, kChartOutput},
                        "a fit writes one file of each kind"};

// "\"runs\", \"summary\", \"chart\" or \"network\""
std::string KindsText(const std::vector<std::string_view>& kinds) {
    // The last kind is joined with "or" and those between with commas: three kinds a, b and c give
    // "a", "b" or "c". A single kind gets no separator, as the test for i == 0 comes first.
    std::string text;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        text += (i == 0 ? "" : i + 1 == kinds.size() ? " or " : ", ") + TomlQuoted(kinds[i]);
    return text;
}

// Every [[output]] table, the same in both layouts.
std::string OutputsToml(const std::vector<ManifestOutput>& outputs) {
    // Each table begins with its own header after a blank line, so this text can follow any other
    // table. A key appended after it would belong to the last [[output]].
    std::string text;
    for (const ManifestOutput& output : outputs)
        text += "\n[[output]]\nkind = " + TomlQuoted(output.kind) +
                "\nfile = " + TomlQuoted(output.file) + "\nsha256 = " + TomlQuoted(output.sha256) +
                "\n";
    return text;
}

// A fit's layout: its own header, the [fit] table with the experiment as one
// quoted string, then the outputs.
std::string FitManifestToml(const Manifest& manifest, const ManifestFit& fit) {
    // TOML gives a key to the table header above it, so kind and version must come before [fit],
    // and all the keys from data to experiment must come before the first [[output]]. readFit()
    // requires every one of these keys, empty lists included.
    return "# How the files below were fitted, and the SHA-256 of each. To fit them again:\n"
           "#   kelvane-batch fit --repeat THIS-FILE\n"
           "kind = \"fit\"\n"
           "version = " +
           TomlQuoted(manifest.version) +
           "\n"
           "\n[fit]\n"
           "data = " +
           TomlQuoted(fit.dataFile) +
           "\n"
           "data_sha256 = " +
           TomlQuoted(fit.dataSha256) +
           "\n"
           "experiment_file = " +
           TomlQuoted(manifest.experimentFile) +
           "\n"
           "set = " +
           TomlQuotedList(manifest.settings) +
           "\n"
           "free = " +
           TomlQuotedList(fit.free) +
           "\n"
           "runs = " +
           IntegerText(static_cast<std::int64_t>(manifest.runs)) +
           "\n"
           "seed = " +
           IntegerText(manifest.firstSeed) +
           "\n"
           "link = " +
           TomlQuoted(fit.link) +
           "\n"
           "method = " +
           TomlQuoted(fit.method) +
           "\n"
           "max_evaluations = " +
           IntegerText(fit.maxEvaluations) +
           "\n"
           "bootstrap = " +
           IntegerText(fit.bootstrap) +
           "\n"
           "# Every key of the experiment the fit started from, the --set values included.\n"
           "experiment = " +
           TomlQuoted(ExperimentToToml(manifest.experiment)) + "\n" + OutputsToml(manifest.outputs);
}

// Reads the manifest's tables, naming the place of each fault.
class ManifestReader {
public:
    // Only a reference to the parsed root is kept, so the table must outlive the reader;
    // ParseManifest holds both in one call. The name is copied and starts every message.
    ManifestReader(const toml::table& root, std::string name)
        : root_(root), name_(std::move(name)) {}

    Manifest read(ManifestKind kind) {
        if (kind == ManifestKind::Fit)
            return readFit();
        // This test must come before the one of the format: a fit's manifest has no format key,
        // and the user would be told of a missing key instead of the right command.
        if (const toml::node* layout = root_.get("kind"); layout && IsFitKind(*layout))
            fail(layout, "is the manifest of a fit; kelvane-batch fit --repeat repeats it");
        // The format is settled before any other key is read, so a manifest of another format is
        // reported as such and not by whichever key happens to differ.
        const std::int64_t format = integer(root_, "format", "");
        if (format != kManifestFormat)
            fail(root_["format"].node(), "is a manifest of format " + IntegerText(format) +
                                             "; this kelvane-batch reads format " +
                                             IntegerText(kManifestFormat) + " only");
        Manifest manifest;
        manifest.program = text(root_, "program", "");
        manifest.version = text(root_, "version", "");
        const toml::table& batch = table(root_, "batch");
        // The upper bound is the largest 32-bit unsigned value, so the cast cannot change the
        // seed.
        manifest.firstSeed =
            static_cast<std::uint32_t>(integer(batch, "first_seed", "batch.", 4294967295));
        // No tool writes a batch of more runs, or more shards than runs; a
        // merge and a repeat rely on both (RunsOfShard's products, a merge's
        // count of the shards it lacks).
        manifest.runs = static_cast<std::uint64_t>(
            integer(batch, "runs", "batch.", static_cast<std::int64_t>(kMaxRuns), 1));
        manifest.settings = texts(batch, "set", "batch.");
        // The shard, like the input, the networks and the sweeps, may be absent. It is read after
        // the runs because shard() holds its count against them.
        if (batch.contains("shard"))
            manifest.shard = shard(batch, manifest.runs);
        if (root_.contains("input"))
            manifest.input = input(table(root_, "input"));
        if (root_.contains("networks"))
            manifest.networks = networks(table(root_, "networks"));
        if (const toml::array* sweeps = root_["sweep"].as_array()) {
            // The order of the file is kept, since with_previous ties an axis to the one just
            // above it.
            for (const toml::node& node : *sweeps)
                manifest.sweeps.push_back(sweep(node));
        }
        // The networks must have been read by now, because an output of kind "network" is accepted
        // only beside a [networks] table.
        manifest.outputs = outputs(kBatchLayout, manifest.networks.has_value());
        const toml::table& experiment = table(root_, "experiment");
        manifest.experimentFile = text(experiment, "file", "experiment.");
        manifest.experiment =
            experimentOf(text(experiment, "toml", "experiment."), "[experiment] toml");
        return manifest;
    }

private:
    // A fit's layout: what it was asked in one [fit] table, then its outputs.
    Manifest readFit() const {
        // Without a kind key the pointer is null, and fail() then names the file without a line. A
        // batch's manifest given to a fit ends here too, as ManifestToToml writes no kind at its
        // root.
        const toml::node* layout = root_.get("kind");
        if (!layout || !IsFitKind(*layout))
            fail(layout, "not the manifest of a fit (kind is not \"fit\")");
        Manifest manifest;
        manifest.version = text(root_, "version", "");
        const toml::table& fit = table(root_, "fit");
        // Setting fit is what marks the manifest as a fit's: ManifestToToml chooses the layout by
        // it. The seed, runs, settings, experiment and outputs go into the fields a batch uses as
        // well.
        ManifestFit& asked = manifest.fit.emplace();
        asked.dataFile = text(fit, "data", "fit.");
        asked.dataSha256 = text(fit, "data_sha256", "fit.");
        checkSha256(fit, "data_sha256", "fit.");
        manifest.experimentFile = text(fit, "experiment_file", "fit.");
        manifest.settings = texts(fit, "set", "fit.");
        asked.free = texts(fit, "free", "fit.");
        // The ranges the fit's command line allows, as far as a manifest can tell.
        manifest.runs = static_cast<std::uint64_t>(
            integer(fit, "runs", "fit.", static_cast<std::int64_t>(kMaxRuns), 1));
        manifest.firstSeed = static_cast<std::uint32_t>(integer(fit, "seed", "fit.", 4294967295));
        asked.link = text(fit, "link", "fit.");
        asked.method = text(fit, "method", "fit.");
        // The largest int as upper bound keeps the narrowing casts exact. At least one evaluation
        // is required, while bootstrap may be 0, the lower bound that integer() assumes.
        asked.maxEvaluations = static_cast<int>(
            integer(fit, "max_evaluations", "fit.", std::numeric_limits<int>::max(), 1));
        asked.bootstrap =
            static_cast<int>(integer(fit, "bootstrap", "fit.", std::numeric_limits<int>::max()));
        manifest.experiment = experimentOf(text(fit, "experiment", "fit."), "[fit] experiment");
        // No [networks] table exists in this layout. The false has no effect on the kinds allowed,
        // since output() already refuses "network" for a fit.
        manifest.outputs = outputs(kFitLayout, false);
        return manifest;
    }

    static bool IsFitKind(const toml::node& node) {
        // A kind that is not a string yields an empty optional, which is unequal to "fit", so a
        // value such as 3 is simply not a fit's.
        return node.value_exact<std::string>() == "fit";
    }

    // The [[output]] tables: each of a kind the layout knows, and none twice.
    std::vector<ManifestOutput> outputs(const Layout& layout, bool hasNetworks) const {
        std::vector<ManifestOutput> listed;
        // Without any [[output]] the list is empty, which is no fault.
        const toml::array* entries = root_["output"].as_array();
        if (!entries)
            return listed;
        for (const toml::node& node : *entries) {
            // The entry's own keys are checked first, then its relation to the earlier ones. Two
            // networks in files a and b pass and two in file a fail, while two summaries fail even
            // under different file names.
            ManifestOutput next = output(node, layout);
            if (next.kind == kNetworkOutput && !hasNetworks)
                fail(&node,
                     "output.kind \"network\" needs the [networks] table that says "
                     "where and when the networks were saved");
            // A batch writes one file of each kind but networks; a repeat
            // could not make a second.
            for (const ManifestOutput& earlier : listed)
                if (earlier.kind == next.kind &&
                    (next.kind != kNetworkOutput || earlier.file == next.file))
                    fail(&node, "output " + TomlQuoted(next.file) + " of kind " +
                                    TomlQuoted(next.kind) + " is listed twice; " +
                                    std::string(layout.writes));
            listed.push_back(std::move(next));
        }
        return listed;
    }

    // The experiment is parsed from a string inside the manifest, so the name passed on says which
    // key held it. Its error is thrown again as a ManifestError, which leaves callers of the
    // reader one type to catch for a bad manifest.
    Experiment experimentOf(const std::string& toml, std::string_view where) const {
        try {
            return ParseExperiment(toml, name_ + " " + std::string(where), ".");
        } catch (const ExperimentError& error) {
            throw ManifestError(error.what());
        }
    }

private:
    // The checks in this class rely on this never returning: they use a pointer or an optional
    // right after the test that calls it. A line of 0 means that the node has no position in the
    // text, and then the file's name stands alone, as in "m.toml: ..." instead of "m.toml:12:
    // ...".
    [[noreturn]] void fail(const toml::node* node, const std::string& message) const {
        std::string place = name_;
        if (node && node->source().begin.line > 0)
            place += ":" + std::to_string(node->source().begin.line);
        throw ManifestError(place + ": " + message);
    }

    // The prefix serves the message only; the lookup uses the bare key. As a missing key has no
    // line of its own, the fault is placed at the table that should hold it.
    const toml::node& required(const toml::table& table, std::string_view key,
                               std::string_view prefix) const {
        const toml::node* node = table.get(key);
        if (!node)
            fail(&table, "the key " + std::string(prefix) + std::string(key) + " is missing");
        return *node;
    }

    // The message carries no prefix, which suits the callers here: they all ask for tables
    // directly under the root.
    const toml::table& table(const toml::table& parent, std::string_view key) const {
        const toml::table* found = required(parent, key, "").as_table();
        if (!found)
            fail(parent.get(key), std::string(key) + " must be a table");
        return *found;
    }

    std::int64_t integer(const toml::table& table, std::string_view key, std::string_view prefix,
                         std::int64_t max = std::numeric_limits<std::int64_t>::max(),
                         std::int64_t min = 0) const {
        // Only a TOML integer will do: 3.0 and "3" are refused, not converted. Both bounds are
        // allowed values, so for runs from 1 to 1000000 both ends pass, while 0 and 1000001 fail.
        const toml::node& node = required(table, key, prefix);
        const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
        if (!value || *value < min || *value > max)
            fail(&node, std::string(prefix) + std::string(key) + " must be an integer from " +
                            IntegerText(min) + " to " + IntegerText(max));
        return *value;
    }

    // An empty string passes. Callers that need more, such as input() for its file and networks()
    // for its folder, test that themselves.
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
        // The loop stops at the first element that is not a string, so a single comparison of
        // sizes finds it: ["a", 2, "b"] yields one value against three elements. An empty list is
        // valid and gives no values.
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
        // With 4 runs, 4/4 passes and 1/5 is refused, whichever shard of the five it is. The runs
        // were bounded before, so the count is bounded with them.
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
        // The braces evaluate their entries from left to right, so a missing key is reported
        // before a missing list of values.
        SweepAxis axis{text(*entry, "key", "sweep."), texts(*entry, "values", "sweep.")};
        // The key is optional; without it the axis keeps the value it was created with. Anything
        // but a boolean is refused, so "true" in quotes is a fault.
        if (const toml::node* with = entry->get("with_previous")) {
            if (!with->is_boolean())
                fail(with, "sweep.with_previous must be true or false");
            axis.withPrevious = *with->value_exact<bool>();
        }
        return axis;
    }

    ManifestOutput output(const toml::node& node, const Layout& layout) const {
        const toml::table* entry = node.as_table();
        if (!entry)
            fail(&node, "every [[output]] must be a table");
        ManifestOutput result{text(*entry, "kind", "output."), text(*entry, "file", "output."),
                              text(*entry, "sha256", "output.")};
        // The kind is held against the layout being read: "trace" passes for a fit and fails for a
        // batch. The message lists the kinds of that layout alone.
        if (std::find(layout.kinds.begin(), layout.kinds.end(), result.kind) == layout.kinds.end())
            fail(entry->get("kind"), "output.kind must be " + KindsText(layout.kinds) + "; found " +
                                         TomlQuoted(result.kind));
        checkSha256(*entry, "sha256", "output.");
        return result;
    }

    void checkSha256(const toml::table& entry, std::string_view key,
                     std::string_view prefix) const {
        // A SHA-256 has 256 bits, four to a digit, hence 64 digits. Capitals are refused, which
        // leaves each digest one spelling; BatchDifference compares digests as plain text and
        // depends on that.
        const std::string sha256 = text(entry, key, prefix);
        if (sha256.size() != 64 ||
            sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
            fail(entry.get(key),
                 std::string(prefix) + std::string(key) + " must be 64 hexadecimal digits");
    }

    ManifestInput input(const toml::table& entry) const {
        ManifestInput result{text(entry, "option", "input."), text(entry, "file", "input."),
                             text(entry, "sha256", "input.")};
        // The option matters beyond this check, because BatchDifference treats the same network
        // given under the other option as a different start.
        if (result.option != "--start-from" && result.option != "--resume")
            fail(entry.get("option"), "input.option must be \"--start-from\" or \"--resume\"; "
                                      "found " +
                                          TomlQuoted(result.option));
        if (result.file.empty())
            fail(entry.get("file"), "input.file must name the network file");
        checkSha256(entry, "sha256", "input.");
        return result;
    }

    ManifestNetworks networks(const toml::table& entry) const {
        ManifestNetworks result{text(entry, "folder", "networks."), {}};
        if (result.folder.empty())
            fail(entry.get("folder"), "networks.folder must name a folder");
        const toml::array* blocks = required(entry, "blocks", "networks.").as_array();
        // This one flag gathers all the ways the list can be wrong: not an array, empty, an
        // element that is no integer, out of range or out of order. So [0, 5, 10] passes, while
        // [5, 5] and [5, 3] fail at their second element.
        bool good = blocks && !blocks->empty();
        if (good) {
            for (const toml::node& element : *blocks) {
                // The tests that follow depend on their order: the optional is checked before its
                // value is read, and the list is checked for being empty before its last element
                // is.
                const std::optional<std::int64_t> block = element.value_exact<std::int64_t>();
                // Ascending and below any schedule's length, as the batch writes them.
                good = block && *block >= 0 && *block <= std::numeric_limits<int>::max() &&
                       (result.blocks.empty() || *block > result.blocks.back());
                if (!good)
                    break;
                // The range was checked above, so the cast to int keeps the value.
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
    // For "1.0.3" the first dot leaves "0.3", and the text up to the next dot gives the minor
    // number 0. "1.0" works too, since a search that finds no dot takes the whole rest, but "1"
    // has no minor number and gives nothing. What follows a second dot is not looked at.
    const std::size_t dot = version.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = version.substr(dot + 1);
    const auto major = ReadNumber<std::uint64_t>(version.substr(0, dot));
    const auto minor = ReadNumber<std::uint64_t>(rest.substr(0, rest.find('.')));
    if (!major || !minor)
        return std::nullopt;
    return std::pair{*major, *minor};
}

}  // namespace

// Returns the first difference in a fixed order, worded for a message, or nothing when both
// manifests describe one batch. Which shard each holds is not compared, so 1/4 and 2/4 of the same
// batch agree, and neither are the outputs.
std::optional<std::string> BatchDifference(const Manifest& a, const Manifest& b) {
    // A manifest without a shard counts as one shard, so it agrees with 1/1.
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
        // Without an input the text is empty, which cannot equal an option joined to a digest by a
        // space. The file's path is left out on purpose of the comparison.
        return m.input ? m.input->option + " " + m.input->sha256 : std::string();
    };
    if (inputOf(a) != inputOf(b))
        return "the network file the runs began with";
    auto savedBlocks = [](const Manifest& m) {
        return m.networks ? m.networks->blocks : std::vector<int>();
    };
    // Whether networks were saved is compared apart from the blocks, since a missing table and an
    // empty list of blocks would otherwise look alike. The folder does not count as a difference.
    if (a.networks.has_value() != b.networks.has_value() || savedBlocks(a) != savedBlocks(b))
        return "--save-networks or --save-blocks";
    return std::nullopt;
}

std::string ManifestToToml(const Manifest& manifest) {
    if (manifest.fit)
        return FitManifestToml(manifest, *manifest.fit);
    // The format, program and version must stand before [batch], because a key after a table's
    // header belongs to that table and the reader looks for these three at the root.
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
    // The shard is a key of [batch], so it must be added before any later header opens another
    // table.
    if (manifest.shard)
        text += "shard = " + TomlQuoted(ShardText(*manifest.shard)) + "\n";
    if (manifest.input)
        text += "\n# The network file the runs began with; a repeat needs these very bytes.\n"
                "[input]\noption = " +
                TomlQuoted(manifest.input->option) + "\nfile = " + TomlQuoted(manifest.input->file) +
                "\nsha256 = " + TomlQuoted(manifest.input->sha256) + "\n";
    if (manifest.networks) {
        text += "\n[networks]\nfolder = " + TomlQuoted(manifest.networks->folder) + "\nblocks = [";
        // Blocks 0, 5 and 10 become [0, 5, 10]. networks() accepts only an ascending list with at
        // least one block, so the manifest must hold one for its text to be read back.
        for (std::size_t i = 0; i < manifest.networks->blocks.size(); ++i)
            text += (i == 0 ? "" : ", ") + IntegerText(manifest.networks->blocks[i]);
        text += "]\n";
    }
    // The axes are written in their own order, on which with_previous depends. That key is left
    // out when false.
    for (const SweepAxis& axis : manifest.sweeps)
        text +=
            "\n[[sweep]]\nkey = " + TomlQuoted(axis.key) +
            "\nvalues = " + TomlQuotedList(axis.values) + "\n" +
            (axis.withPrevious ? "with_previous = true  # value for value with the sweep above\n"
                               : "");
    text += OutputsToml(manifest.outputs);
    // The header keeps the file key below apart from the file of the last [[output]], which would
    // otherwise be given the same key twice.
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

Manifest ParseManifest(std::string_view text, const std::filesystem::path& nameForMessages,
                       ManifestKind kind) {
    const std::string name = nameForMessages.string();
    // The table lives until the reader is done with it; the manifest returned holds its own
    // strings and does not refer back to it.
    toml::table root;
    try {
        // The parser's own error is turned into a ManifestError with the file and line in front,
        // the same form that fail() gives to faults found later.
        root = toml::parse(text, std::string_view(name));
    } catch (const toml::parse_error& error) {
        throw ManifestError(name + ":" + std::to_string(error.source().begin.line) +
                            ": not a manifest (" + OneLineText(error.description()) + ")");
    }
    return ManifestReader(root, name).read(kind);
}

void WriteManifest(const std::filesystem::path& file, const Manifest& manifest) {
    // The same writer as the outputs it describes: a manifest is replaced
    // only by a complete one that is on the disk.
    if (!SaveWholeFile(file.string(), ManifestToToml(manifest)).empty())
        throw ManifestError("'" + file.string() + "' cannot be written");
}

Manifest ReadManifest(const std::filesystem::path& file, ManifestKind kind) {
    std::string text;
    try {
        // A file that cannot be read is reported as a ManifestError like one that cannot be
        // parsed, so callers need not know of ExperimentError.
        text = ReadTextFile(file);
    } catch (const ExperimentError& error) {
        throw ManifestError(file.string() + ": " + error.what());
    }
    return ParseManifest(text, file, kind);
}

std::optional<std::string> VersionProblem(const Manifest& manifest,
                                          std::string_view programVersion) {
    // Only the major and minor numbers must agree: 1.4.2 and 1.4.9 match, 1.4.2 and 1.5.0 do not.
    // A version of another form never matches, not even itself, as the first test needs its
    // numbers.
    const auto theirs = MajorMinor(manifest.version);
    // Any program of the project may have written it (the window too): they
    // share one version and one engine.
    if (theirs && theirs == MajorMinor(programVersion))
        return std::nullopt;
    // The sentence has no subject, so the caller can put the manifest's name in front. For a
    // manifest of 1.4.2 it asks for 1.4.x; a version without readable numbers is quoted whole.
    return "was written by " + manifest.program + " " + manifest.version + ", whose results " +
           "this kelvane-batch " + std::string(programVersion) +
           " does not promise to repeat; use a kelvane-batch of version " +
           (theirs ? std::to_string(theirs->first) + "." + std::to_string(theirs->second) + ".x"
                   : manifest.version);
}

}  // namespace kelvane
