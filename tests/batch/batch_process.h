#pragma once
// Starts the built kelvane-batch as a separate process, as a user would.

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace kelvane::testing {

struct BatchResult {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    std::string out;
    std::string err;

    bool endedNormallyWith(int code) const {
        return status == QProcess::NormalExit && exitCode == code;
    }
};

// The same tool built without Qt, and so without charts.
inline QString BatchProgramWithoutCharts() {
    return QStringLiteral(KELVANE_BATCH_WITHOUT_CHARTS_PROGRAM);
}

// Whether the tool under test draws charts. The command-line tests run twice
// (tests/batch/CMakeLists.txt): with the tool of this build, and with
// KELVANE_BATCH_WITHOUT_CHARTS=1 set, with the tool built without charts, as
// the cross build for 64-bit Arm has it.
inline bool ToolDrawsCharts() {
    return qEnvironmentVariableIsEmpty("KELVANE_BATCH_WITHOUT_CHARTS");
}

// The tool under test.
inline QString BatchProgram() {
    return ToolDrawsCharts() ? QStringLiteral(KELVANE_BATCH_PROGRAM) : BatchProgramWithoutCharts();
}

// "--chart FILE" where the tool under test draws charts, else nothing: a test
// of something else asks for a chart alongside only where there is one.
inline QStringList ChartOption(const QString& file) {
    return ToolDrawsCharts() ? QStringList{QStringLiteral("--chart"), file} : QStringList{};
}

// A test that looks at a chart has nothing to look at where the tool draws
// none: it is skipped there (the tool's refusal is tested by
// batch_without_charts_test.cpp).
#define KELVANE_SKIP_WITHOUT_CHARTS()                           \
    do {                                                        \
        if (!::kelvane::testing::ToolDrawsCharts())             \
            GTEST_SKIP() << "this kelvane-batch has no charts"; \
    } while (false)

inline BatchResult RunBatch(const QStringList& arguments, const QString& folder = QString(),
                            const QString& program = BatchProgram()) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(110'000);
    BatchResult result;
    result.status = process.exitStatus();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

inline std::string ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

inline void WriteFile(const QString& path, const std::string& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content.data(), static_cast<qint64>(content.size()));
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Every name in a folder, hidden ones included.
inline QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace kelvane::testing
