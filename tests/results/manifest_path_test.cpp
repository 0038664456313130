// Where a manifest goes by default: the batch tool, its merge (which finds a
// shard's manifest by its runs file) and the window's saved runs all rely on
// the same name.

#include <gtest/gtest.h>

#include <string>

#include "results/manifest_path.h"

namespace kelvane {
namespace {

struct ManifestPathCase {
    const char* out;
    const char* summary;
    const char* chart;
    const char* manifest;
};

void PrintTo(const ManifestPathCase& c, std::ostream* os) {
    *os << "'" << c.out << "' '" << c.summary << "' '" << c.chart << "'";
}

class DefaultManifest : public ::testing::TestWithParam<ManifestPathCase> {};

TEST_P(DefaultManifest, StandsBesideTheFirstOutput) {
    const ManifestPathCase& c = GetParam();
    EXPECT_EQ(DefaultManifestPath(c.out, c.summary, c.chart), c.manifest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefaultManifest,
    ::testing::Values(ManifestPathCase{"out/runs.csv", "sum.csv", "c.png", "out/runs.manifest.toml"},
                      ManifestPathCase{"", "out/sum.csv", "c.png", "out/sum.manifest.toml"},
                      ManifestPathCase{"", "", "chart.svg", "chart.manifest.toml"},
                      // Only the last extension goes; a name without one keeps it whole.
                      ManifestPathCase{"run.2024.csv", "", "", "run.2024.manifest.toml"},
                      ManifestPathCase{"runs", "", "", "runs.manifest.toml"},
                      ManifestPathCase{"/tmp/a/.csv", "", "", "/tmp/a/.csv.manifest.toml"},
                      ManifestPathCase{"", "", "", ""}));

}  // namespace
}  // namespace kelvane
