/*
 * Judges a repeat in two passes over the recorded outputs and gathers the findings in one result.
 * The first pass pairs each recorded output with a repeated one and compares their digests; the
 * second hashes the recorded files that still exist. Either pass can clear the flag, and the line
 * that reports success is added only when neither did.
 */
#include "results/repeat_comparison.h"

#include <algorithm>

#include "results/sha256.h"

namespace kelvane {

namespace {

// Networks pair by file name without the folder, so a/n1 and b/n1 meet; for another kind the first
// repeated output of that kind is taken.
bool SameOutput(const ManifestOutput& a, const ManifestOutput& b) {
    return a.kind == b.kind &&
           (a.kind != kNetworkOutput ||
            std::filesystem::path(a.file).filename() == std::filesystem::path(b.file).filename());
}

}  // namespace

RepeatComparison CompareWithRecord(const Manifest& recorded,
                                   const std::filesystem::path& recordFile,
                                   const std::vector<ManifestOutput>& repeated) {
    RepeatComparison result;
    const std::string record = recordFile.string();
    std::string same;
    for (const ManifestOutput& output : recorded.outputs) {
        const auto now =
            std::find_if(repeated.begin(), repeated.end(),
                         [&](const ManifestOutput& o) { return SameOutput(o, output); });
        // A recorded output with no counterpart counts as a difference too.
        if (now != repeated.end() && now->sha256 == output.sha256) {
            same += (same.empty() ? "" : ", ") + output.file;
            continue;
        }
        result.lines.push_back("--repeat: the " + output.kind + " file differs from " +
                               output.file + " of " + record + " (SHA-256 " + output.sha256 +
                               " recorded, " + (now != repeated.end() ? now->sha256 : "none") +
                               " now)");
        result.same = false;
    }
    // The recorded files themselves: a repeat that matches them proves
    // nothing if they were altered after the manifest was written.
    for (const ManifestOutput& output : recorded.outputs) {
        // An absolute recorded path replaces the manifest's folder under the path operator, so it
        // is used as it stands.
        const std::filesystem::path file = recordFile.parent_path() / output.file;
        std::error_code error;
        if (!std::filesystem::exists(file, error))
            continue;
        if (Sha256OfFile(file) != output.sha256) {
            result.lines.push_back("--repeat: " + file.string() + " has changed since " + record +
                                   " recorded it: its SHA-256 is not the recorded one");
            result.same = false;
        }
    }
    if (result.same)
        result.lines.push_back("--repeat: every byte is the same as recorded in " + record + " (" +
                               same + ")");
    return result;
}

}  // namespace kelvane
