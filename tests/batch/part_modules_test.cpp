// kelvane-batch loads its charts (Qt), network files (HDF5) and fit (NLopt)
// as modules, only when a batch asks for them: a batch that asks for none
// loads none of those libraries, and a tool whose module is missing refuses
// the part as a build without it does, saying which file it missed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <string>
#include <vector>

#include "tests/batch/batch_process.h"

namespace kelvane {
namespace {

using testing::BatchResult;
using testing::FolderEntries;
using ::testing::HasSubstr;
using testing::Lines;
using testing::RunBatch;
using testing::ToolDrawsCharts;

const QString kTool = QStringLiteral(KELVANE_BATCH_PROGRAM);

// Whether `module` was built beside the tool (a build without the part has none).
bool Built(const char* module) {
    return QFileInfo(QFileInfo(kTool).dir().filePath(QString::fromUtf8(module))).exists();
}

struct MissingModule {
    const char* name;
    std::vector<const char*> arguments;
    const char* module;
    const char* refusal;
};

void PrintTo(const MissingModule& c, std::ostream* os) { *os << c.name; }

class PartModuleMissing : public ::testing::TestWithParam<MissingModule> {};

// A copy of the tool alone in a folder, with no module beside it nor in the
// install folder it looks in from there.
TEST_P(PartModuleMissing, IsRefusedAsInABuildWithoutThePartNamingTheFile) {
    if (!ToolDrawsCharts())
        GTEST_SKIP() << "the tool with its modules is tested once";
    const MissingModule& c = GetParam();
    if (!Built(c.module))
        GTEST_SKIP() << "this build has no " << c.module;
    QTemporaryDir dir;
    const QString tool = dir.filePath("bin/kelvane-batch");
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    ASSERT_TRUE(QFile::copy(kTool, tool));
    QStringList arguments;
    for (const char* argument : c.arguments)
        arguments << QString::fromUtf8(argument);

    const BatchResult result = RunBatch(arguments, dir.path(), tool);

    EXPECT_TRUE(result.endedNormallyWith(2)) << result.err;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 2U) << result.err;
    EXPECT_EQ(lines[0], std::string("kelvane-batch: ") + c.refusal);
    EXPECT_THAT(lines[1], HasSubstr(c.module));
    EXPECT_THAT(lines[1], HasSubstr(dir.filePath("bin").toStdString()));
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, PartModuleMissing,
    ::testing::Values(
        MissingModule{
            "chart",
            {"--runs", "1", "--seed", "1", "--summary", "s.csv", "--chart", "c.png"},
            "kelvane-batch-charts.so",
            "--chart: this build of kelvane-batch has no charts (it was built without Qt)"},
        MissingModule{"network_file",
                      {"--runs", "1", "--seed", "1", "--summary", "s.csv", "--save-networks", "n"},
                      "kelvane-batch-network-files.so",
                      "--save-networks: this build of kelvane-batch has no network files (it was "
                      "built without HDF5)"},
        MissingModule{
            "fit",
            {"fit", "--data", "d.csv", "--free", "learning.rate=0.01:0.2"},
            "kelvane-batch-fit.so",
            "fit: this build of kelvane-batch has no fitting (it was built without NLopt)"}),
    [](const ::testing::TestParamInfo<MissingModule>& info) {
        return std::string(info.param.name);
    });

// The dynamic loader's own account (LD_DEBUG=files) of every object the tool
// loads for `arguments`.
std::string LoadedObjects(const QStringList& arguments, const QString& folder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_DEBUG", "files");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(kTool, arguments);
    process.waitForFinished(110'000);
    return process.readAllStandardError().toStdString();
}

TEST(PartModules, ABatchWithoutChartNetworkOrFitLoadsNoneOfTheirLibraries) {
    if (!ToolDrawsCharts())
        GTEST_SKIP() << "the tool with its modules is tested once";
    QTemporaryDir dir;
    const std::string plain = LoadedObjects(
        {"--runs", "1", "--seed", "1", "--threads", "1", "--summary", "s.csv"}, dir.path());
    ASSERT_THAT(plain, HasSubstr("libc.so")) << "LD_DEBUG=files says nothing here";
    for (const char* library : {"libQt6", "libhdf5", "libnlopt", "kelvane-batch-"})
        EXPECT_THAT(plain, ::testing::Not(HasSubstr(library))) << library;

    // The same check sees a module and its libraries when one is asked for.
    if (Built("kelvane-batch-charts.so")) {
        const std::string charted = LoadedObjects({"--runs", "1", "--seed", "1", "--threads", "1",
                                                   "--summary", "s.csv", "--chart", "c.png"},
                                                  dir.path());
        EXPECT_THAT(charted, HasSubstr("kelvane-batch-charts.so"));
        EXPECT_THAT(charted, HasSubstr("libQt6Gui"));
    }
}

}  // namespace
}  // namespace kelvane
