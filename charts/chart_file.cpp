/*
 * Chooses one of three chart encoders from two facts: whether there are swept keys, and whether
 * the first summary holds more than one pattern. One caption with the runs and the experiment's
 * name goes to whichever encoder is taken. Without keys only the first summary is read; with keys
 * each summary is paired with the values at its own index.
 */
#include "charts/chart_file.h"

#include "charts/batch_chart.h"
#include "charts/pattern_chart.h"
#include "charts/sweep_chart.h"

namespace kelvane::charts {

std::string ChartFileBytes(ChartFormat format, const std::vector<std::string>& keys,
                           const std::vector<std::vector<std::string>>& values,
                           const std::vector<BlockSummary>& summaries,
                           const ScheduleParameters& schedule, const std::string& experimentName) {
    ChartCaption caption;
    // front() needs at least one summary; a sweep's caption also takes its run count from the
    // first.
    caption.runs = summaries.front().runs();
    caption.experimentName = experimentName;
    QByteArray chart;
    const BlockSummary& summary = summaries.front();
    if (keys.empty() && summary.patterns() > 1) {
        std::vector<PatternSeries> patterns;
        patterns.reserve(summary.patterns());
        for (std::size_t p = 0; p < summary.patterns(); ++p)
            patterns.push_back({summary.patternNames()[p], summary.patternRows(p)});
        chart = EncodePatternChart(format, patterns, PhaseMarks(schedule), caption);
    } else if (keys.empty()) {
        chart = EncodeBatchChart(format, summary.patternRows(0), caption);
    } else {
        std::vector<ChartSeries> series;
        series.reserve(summaries.size());
        // `values` needs an entry for each summary, in the same order.
        for (std::size_t c = 0; c < summaries.size(); ++c)
            series.push_back({values[c], summaries[c].patternRows(0)});
        // Each condition's first pattern, named where there are others it might be.
        const std::string patternName =
            summary.patterns() > 1 ? summary.patternNames().front() : std::string();
        chart = EncodeSweepChart(format, series, keys, caption, patternName);
    }
    // The copy goes by length, so zero bytes inside a PNG survive.
    return chart.toStdString();
}

}  // namespace kelvane::charts
