// Charts drawn with Qt on its offscreen platform: no display is needed.

#include "batch/chart_file.h"

#include <iostream>

#include <QFont>
#include <QGuiApplication>

#include "batch/batch_chart.h"
#include "batch/pattern_chart.h"
#include "batch/sweep_chart.h"

namespace kelvane {

namespace {

// Qt's notes about its platform (no runtime folder and the like) mean nothing
// to the user of a command-line tool; only its errors are passed on.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "kelvane-batch: " << message.toStdString() << '\n';
}

class QtChartDrawing : public ChartDrawing {
public:
    explicit QtChartDrawing(char* program) : argv_{program, nullptr} {
        qInstallMessageHandler(QtErrorsOnly);
        // The chart needs no display, whatever the environment says.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        // The window's chart font, where the system lacks it.
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
    }

private:
    // QGuiApplication keeps references to both for its whole life.
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace

bool DrawsCharts() { return true; }

std::unique_ptr<ChartDrawing> StartChartDrawing(char* program) {
    return std::make_unique<QtChartDrawing>(program);
}

std::string ChartFileBytes(ChartFormat format, const std::vector<std::string>& keys,
                           const std::vector<std::vector<std::string>>& values,
                           const std::vector<BlockSummary>& summaries,
                           const ScheduleParameters& schedule, const std::string& experimentName) {
    batch::ChartCaption caption;
    caption.runs = summaries.front().runs();
    caption.experimentName = experimentName;
    QByteArray chart;
    const BlockSummary& summary = summaries.front();
    if (keys.empty() && summary.patterns() > 1) {
        std::vector<batch::PatternSeries> patterns;
        for (std::size_t p = 0; p < summary.patterns(); ++p)
            patterns.push_back({summary.patternNames()[p], summary.patternRows(p)});
        chart = batch::EncodePatternChart(format, patterns, batch::PhaseMarks(schedule), caption);
    } else if (keys.empty()) {
        chart = batch::EncodeBatchChart(format, summary.patternRows(0), caption);
    } else {
        std::vector<batch::ChartSeries> series;
        for (std::size_t c = 0; c < summaries.size(); ++c)
            series.push_back({values[c], summaries[c].patternRows(0)});
        // Each condition's first pattern, named where there are others it might be.
        const std::string patternName =
            summary.patterns() > 1 ? summary.patternNames().front() : std::string();
        chart = batch::EncodeSweepChart(format, series, keys, caption, patternName);
    }
    return chart.toStdString();
}

}  // namespace kelvane
