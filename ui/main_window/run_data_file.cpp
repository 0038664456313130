#include "ui/main_window/run_data_file.h"

#include <QString>

#include "results/run_record.h"
#include "results/run_rows.h"
#include "ui/main_window/run_manifest.h"
#include "ui/panels/picture_files.h"

namespace kelvane {

namespace {

// The course in the batch's terms: a fault struck in the first block left
// unscored, as the batch counts it.
RunRecord AsRunRecord(const RunCourse& course) {
    RunRecord record;
    record.run = 1;
    record.seed = course.seed;
    record.attempts = course.attempts;
    record.scores = course.scores;
    record.scoredBlocks = static_cast<int>(course.scores.size());
    record.fault = course.fault;
    record.preparationFailed = course.preparationFailed;
    return record;
}

}  // namespace

std::string RunRowsText(const RunCourse& course) {
    std::string text(kRunRowsHeader);
    AppendRunRows(text, AsRunRecord(course));
    return text;
}

void SaveRunData(const std::filesystem::path& dataFile, const WindowRun& run) {
    WriteWholeFile(QString::fromStdString(dataFile.string()), RunRowsText(run.course));
    WriteRunManifest(dataFile, run.experiment, run.course.seed);
}

}  // namespace kelvane
