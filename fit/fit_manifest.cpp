#include "fit/fit_manifest.h"

#include <toml++/toml.h>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/text_file.h"
#include "experiment/value_text.h"
#include "fit/fit_input_error.h"

namespace kelvane {

namespace {

class FitManifestReader {
public:
    FitManifestReader(const toml::table& root, std::string name)
        : root_(root), name_(std::move(name)) {}

    FitManifest read() const {
        if (text(root_, "kind") != "fit")
            fail("not the manifest of a fit (kind is not \"fit\")");
        FitManifest manifest;
        manifest.version = text(root_, "version");
        const toml::table& fit = table(root_, "fit");
        FitRequest& request = manifest.request;
        request.dataFile = text(fit, "data");
        manifest.dataSha256 = text(fit, "data_sha256");
        request.experimentFile = text(fit, "experiment_file");
        request.settings = texts(fit, "set");
        request.free = texts(fit, "free");
        request.runs = static_cast<std::uint64_t>(integer(fit, "runs"));
        request.seed = static_cast<std::uint32_t>(integer(fit, "seed"));
        request.link = text(fit, "link");
        request.method = text(fit, "method");
        request.maxEvaluations = static_cast<int>(integer(fit, "max_evaluations"));
        request.bootstrap = static_cast<int>(integer(fit, "bootstrap"));
        try {
            manifest.experiment = ParseExperiment(text(fit, "experiment"), name_, ".");
        } catch (const ExperimentError& error) {
            fail(std::string("fit.experiment: ") + error.what());
        }
        if (const toml::array* outputs = root_["output"].as_array()) {
            for (const toml::node& node : *outputs) {
                const toml::table* entry = node.as_table();
                if (entry == nullptr)
                    fail("every output must be a table");
                manifest.outputs.push_back(
                    {text(*entry, "kind"), text(*entry, "file"), text(*entry, "sha256")});
            }
        }
        return manifest;
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw FitInputError(name_ + ": " + message);
    }
    const toml::table& table(const toml::table& parent, std::string_view key) const {
        const toml::table* found = parent[key].as_table();
        if (found == nullptr)
            fail("no [" + std::string(key) + "] table");
        return *found;
    }
    std::string text(const toml::table& table, std::string_view key) const {
        const std::optional<std::string> value = table[key].value<std::string>();
        if (!value)
            fail(std::string(key) + " must be a string");
        return *value;
    }
    std::int64_t integer(const toml::table& table, std::string_view key) const {
        const std::optional<std::int64_t> value = table[key].value<std::int64_t>();
        if (!value || *value < 0 || *value > 4294967295)
            fail(std::string(key) + " must be an integer from 0 to 4294967295");
        return *value;
    }
    std::vector<std::string> texts(const toml::table& table, std::string_view key) const {
        const toml::array* array = table[key].as_array();
        if (array == nullptr)
            fail(std::string(key) + " must be an array of strings");
        std::vector<std::string> values;
        for (const toml::node& element : *array) {
            const std::optional<std::string> value = element.value<std::string>();
            if (!value)
                fail(std::string(key) + " must be an array of strings");
            values.push_back(*value);
        }
        return values;
    }

    const toml::table& root_;
    std::string name_;
};

}  // namespace

std::string FitManifestToToml(const FitManifest& manifest) {
    const FitRequest& request = manifest.request;
    std::string text =
        "# How the files below were fitted, and the SHA-256 of each. To fit them again:\n"
        "#   kelvane-batch fit --repeat THIS-FILE\n"
        "kind = \"fit\"\n"
        "version = " +
        TomlQuoted(manifest.version) +
        "\n"
        "\n[fit]\n"
        "data = " +
        TomlQuoted(request.dataFile) +
        "\n"
        "data_sha256 = " +
        TomlQuoted(manifest.dataSha256) +
        "\n"
        "experiment_file = " +
        TomlQuoted(request.experimentFile) +
        "\n"
        "set = " +
        TomlQuotedList(request.settings) +
        "\n"
        "free = " +
        TomlQuotedList(request.free) +
        "\n"
        "runs = " +
        IntegerText(static_cast<std::int64_t>(request.runs)) +
        "\n"
        "seed = " +
        IntegerText(request.seed) +
        "\n"
        "link = " +
        TomlQuoted(request.link) +
        "\n"
        "method = " +
        TomlQuoted(request.method) +
        "\n"
        "max_evaluations = " +
        IntegerText(request.maxEvaluations) +
        "\n"
        "bootstrap = " +
        IntegerText(request.bootstrap) +
        "\n"
        "# Every key of the experiment the fit started from, the --set values included.\n"
        "experiment = " +
        TomlQuoted(ExperimentToToml(manifest.experiment)) + "\n";
    for (const ManifestOutput& output : manifest.outputs)
        text += "\n[[output]]\nkind = " + TomlQuoted(output.kind) +
                "\nfile = " + TomlQuoted(output.file) + "\nsha256 = " + TomlQuoted(output.sha256) +
                "\n";
    return text;
}

FitManifest ReadFitManifest(const std::filesystem::path& file) {
    std::string text;
    try {
        text = ReadTextFile(file);
    } catch (const ExperimentError& error) {
        throw FitInputError(file.string() + ": " + error.what());
    }
    toml::table root;
    try {
        root = toml::parse(text, file.string());
    } catch (const toml::parse_error& error) {
        throw FitInputError(file.string() + ": not a manifest (" +
                            OneLineText(error.description()) + ")");
    }
    return FitManifestReader(root, file.string()).read();
}

}  // namespace kelvane
