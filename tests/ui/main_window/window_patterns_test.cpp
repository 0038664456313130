// The window running an experiment of several patterns: the same scores as the
// batch tool's run of the same seed, a line per pattern in its own colour with
// a legend, bars in the colours of the patterns each block showed, and the
// saved run data with a row per pattern.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "experiment/experiment_file.h"
#include "results/pattern_names.h"
#include "results/run_record.h"
#include "results/run_rows.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/run_data_file.h"
#include "ui/panels/accessibility_chart.h"
#include "ui/panels/panel_sizes.h"

namespace kelvane {
namespace {

// Three patterns: two built from a shared segment, one drawn whole; the first
// phase shows the first two, the second only the third, the third none.
constexpr const char* kThreePatterns = R"(name = "Three patterns"
[schedule]
presentations = 20
[display]
chart_from = 1
[[segment]]
name = "A"
units = 20
[[segment]]
name = "B"
units = 20
[[segment]]
name = "C"
units = 20
[[pattern]]
name = "AB"
parts = ["A", "B"]
blanked = "21-40"
[[pattern]]
name = "AC"
parts = ["A", "C"]
blanked = "21-40"
[[pattern]]
name = "free"
[[phase]]
name = "Study AB and AC"
blocks = 8
show = ["AB", "AC"]
times = 4
[[phase]]
blocks = 6
show = ["free"]
times = 10
[[phase]]
blocks = 4
)";

Experiment ThreePatterns() { return ParseExperiment(kThreePatterns, "three.toml", {}); }

Experiment ShippedExperiment(const char* name) {
    return LoadExperiment(std::filesystem::path(KELVANE_EXPERIMENTS_DIR) / name);
}

std::unique_ptr<TForm1> OpenWindow(AppState& app) {
    auto window = std::make_unique<TForm1>(app);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

// The chart as drawn from a finished run's scores, block after block: the
// picture the window must have drawn as the run told its scores.
QImage ChartFromScores(const ScheduleParameters& schedule, const RunOutcome& outcome,
                       const std::vector<std::string>& names) {
    PanelCanvas canvas(kChartWidth, kChartHeight);
    AccessibilityFrame(canvas);
    PatternsLegend(canvas, names);
    std::vector<CanvasBox> nameBoxes;
    PhaseMarks(canvas, schedule, nameBoxes);
    PatternsChartHistory history;
    history.start(outcome.blockScores(0));
    for (int block = 1; block < outcome.scoredBlocks; ++block) {
        history.shift(outcome.blockScores(block));
        DrawPatternsProcess(canvas, schedule, block, history, nameBoxes);
    }
    return canvas.image();
}

// The colours found within rows top..bottom - 1 of the picture.
std::set<QRgb> ColoursIn(const QImage& picture, int top, int bottom) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> found;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixel(x, y) | 0xff000000u);
    return found;
}

TEST(WindowPatterns, ARunHasTheBatchToolsScoresForEveryPatternAndChartsThem) {
    struct Case {
        const char* name;
        Experiment experiment;
        std::uint32_t seed;
    };
    const Case cases[] = {{"three patterns", ThreePatterns(), 5},
                          {"AB-AC interleaved", ShippedExperiment("ab-ac-interleaved.toml"), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState app;
        app.experiment = c.experiment;
        app.firstSeed = c.seed;
        const auto window = OpenWindow(app);
        window->BitBtn1->click();
        ASSERT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job"));
        const RunParameters& params = c.experiment.parameters;
        const RunRecord batch = RecordRun(1, c.seed, params);
        ASSERT_TRUE(window->lastCompletedRun());
        const RunOutcome& shown = window->lastCompletedRun()->course.outcome;
        EXPECT_EQ(shown.patterns, params.model.patternCount());
        EXPECT_EQ(shown.scoredBlocks, params.schedule.totalBlocks() + 1);
        EXPECT_EQ(shown.scores, batch.scores);

        const std::vector<std::string> names = PatternNames(params.model);
        EXPECT_EQ(window->chartPicture(), ChartFromScores(params.schedule, batch, names));

        // Saved run data: the batch tool's rows, a row per block and pattern.
        std::string rows = RunRowsHeader({}, true);
        AppendRunRows(rows, batch, {}, names);
        EXPECT_EQ(RunRowsText(shown, names), rows);
    }
}

TEST(WindowPatterns, EachPatternHasItsColourInTheLegendTheLinesAndTheBars) {
    AppState app;
    app.experiment = ThreePatterns();
    app.firstSeed = 5;
    const auto window = OpenWindow(app);
    const QImage empty = window->AccessibilityBox->grab().toImage();
    window->BitBtn1->click();
    const QImage chart = window->AccessibilityBox->grab().toImage();
    ASSERT_EQ(chart.size(), QSize(kChartWidth, kChartHeight));

    // Rows 17-29 hold the legend, 30-229 the lines, 230-246 the bars.
    const std::set<QRgb> legend = ColoursIn(empty, 17, 30);
    const std::set<QRgb> lines = ColoursIn(chart, 31, 229);
    const std::set<QRgb> bars = ColoursIn(chart, 231, 246);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QRgb colour = PatternColor(k).rgb() | 0xff000000u;
        EXPECT_TRUE(legend.contains(colour));
        EXPECT_TRUE(lines.contains(colour));
        EXPECT_TRUE(bars.contains(colour));
    }
    // The colours differ, the first pattern keeps the classic red, and the
    // classic blue bars are gone: a bar is in the colour of what it showed.
    EXPECT_EQ(PatternColor(0), QColor(Qt::red));
    EXPECT_NE(PatternColor(1), PatternColor(0));
    EXPECT_NE(PatternColor(2), PatternColor(1));
    EXPECT_FALSE(bars.contains(QColor(Qt::blue).rgb()));
    // The legend's names are written in it: far more than its swatches' colours.
    EXPECT_GT(legend.size(), 6u);

    // The last phase shows nothing: no bar under its blocks (15 to 18).
    const QImage image = chart.convertToFormat(QImage::Format_RGB32);
    const int blocks = app.experiment.parameters.schedule.blocks;
    for (int x = ChartX(15, blocks) - 3; x < ChartX(18, blocks) + 3; ++x)
        EXPECT_EQ(image.pixel(x, 240) | 0xff000000u, 0xffffffffu) << "column " << x;
    // A block of the first phase shows both AB and AC: two strips.
    const std::set<QRgb> firstBar = [&] {
        std::set<QRgb> found;
        for (int y = 231; y < 246; ++y)
            found.insert(image.pixel(ChartX(3, blocks), y) | 0xff000000u);
        return found;
    }();
    EXPECT_EQ(firstBar, (std::set<QRgb>{PatternColor(0).rgb() | 0xff000000u,
                                        PatternColor(1).rgb() | 0xff000000u}));
}

// The legend lists as many patterns as fit and counts the rest.
TEST(WindowPatterns, ALegendOfManyPatternsCountsThoseThatDoNotFit) {
    PanelCanvas few(kChartWidth, kChartHeight);
    PanelCanvas many(kChartWidth, kChartHeight);
    const std::vector<std::string> two = {"AB1", "AB2"};
    std::vector<std::string> forty;
    for (int k = 1; k <= 40; ++k)
        forty.push_back("P" + std::to_string(k));
    PatternsLegend(few, two);
    PatternsLegend(many, forty);
    // The band is full with forty names, yet nothing reaches the panel's edge.
    const QImage image = many.image().convertToFormat(QImage::Format_RGB32);
    for (int y = 17; y < 30; ++y)
        for (int x = kChartWidth - 10; x < kChartWidth; ++x)
            EXPECT_EQ(image.pixel(x, y) | 0xff000000u, 0xffffffffu) << x << "," << y;
    const std::set<QRgb> colours = ColoursIn(many.image(), 17, 30);
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(colours.contains(PatternColor(k).rgb() | 0xff000000u)) << k;
    EXPECT_NE(few.image(), many.image());
}

}  // namespace
}  // namespace kelvane
