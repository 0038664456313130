// The inspector as a person uses it, without a screen: the keys that close it,
// the weight-change colours held on one scale across blocks, and charts whose
// axes read at round numbers, with zero marked and no point on the frame.

#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <memory>
#include <span>

#include "model/random_source.h"
#include "run/run_course.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"
#include "ui/inspector/accessibility_view.h"
#include "ui/inspector/block_view.h"
#include "ui/inspector/inspector_window.h"
#include "ui/inspector/settling_view.h"
#include "ui/panels/network_pictures.h"

namespace kelvane {
namespace {

// The default experiment's run from seed 1, made once for all tests.
std::shared_ptr<const RunCourse> DefaultRun() {
    static const std::shared_ptr<const RunCourse> course = [] {
        auto c = std::make_shared<RunCourse>();
        c->parameters = kDefaultRun;
        RunState state;
        RandomSource random;
        RunRecorder recorder(c->outcome, 1, kDefaultRun.schedule.blocks,
                             KeptNetworks::activationsAndWeights);
        RunToEnd(state, kDefaultRun, random, 1, recorder);
        return c;
    }();
    return course;
}

double BlockChange(const RunCourse& course, int block) {
    return LargestChange(course.outcome.networks[static_cast<std::size_t>(block)].weights,
                         course.outcome.networks[static_cast<std::size_t>(block - 1)].weights);
}

QValueAxis* Axis(QChartView* view, Qt::Orientation orientation) {
    return qobject_cast<QValueAxis*>(view->chart()->axes(orientation).constFirst());
}

// Whether the axis ticks at round numbers from zero and leaves room beyond
// [low, high].
void ExpectRoundAxis(const QValueAxis& axis, double low, double high) {
    ASSERT_EQ(axis.tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(axis.tickAnchor(), 0.0);
    const double step = axis.tickInterval();
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1.0) < 1e-9 || std::fabs(mantissa - 2.0) < 1e-9 ||
                std::fabs(mantissa - 5.0) < 1e-9)
        << step;
    EXPECT_LT(axis.min(), low);
    EXPECT_GT(axis.max(), high);
    EXPECT_LE((axis.max() - axis.min()) / step, 12.0) << "too many ticks";
}

TEST(Inspector, EscapeAndControlWClose) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case keys : {Case{Qt::Key_Escape, Qt::NoModifier}, Case{Qt::Key_W, Qt::ControlModifier}}) {
        SCOPED_TRACE(QKeySequence(keys.key | keys.modifiers).toString().toStdString());
        InspectorWindow inspector;
        inspector.showRun(DefaultRun());
        inspector.show();
        QApplication::setActiveWindow(&inspector);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&inspector));
        // From the block slider, where the inspector puts the focus.
        QTest::keyClick(inspector.BlockSlider, keys.key, keys.modifiers);
        EXPECT_FALSE(inspector.isVisible());
    }
}

// Count of pixels in the change picture at the full colour of either side.
int FullColourPixels(const BlockView& view) {
    const QImage image = view.Change->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xffffffu;
            n += p == 0x0000ffu || p == 0xff0000u;
        }
    return n;
}

TEST(Inspector, ChangeColoursCanBeHeldOnOneScaleForEveryBlock) {
    const auto course = DefaultRun();
    int calmest = 1;
    int wildest = 1;
    for (int b = 1; b <= course->outcome.blocksDone(); ++b) {
        if (BlockChange(*course, b) < BlockChange(*course, calmest))
            calmest = b;
        if (BlockChange(*course, b) > BlockChange(*course, wildest))
            wildest = b;
    }
    ASSERT_LT(BlockChange(*course, calmest), BlockChange(*course, wildest) / 2);

    struct Case {
        int block;
        bool paler;  // on the common scale than on its own
    };
    for (const Case c : {Case{calmest, true}, Case{wildest, false}}) {
        SCOPED_TRACE(c.block);
        BlockView view;
        EXPECT_FALSE(view.SameChangeScale->isChecked());
        view.showBlock(course, c.block);
        const int own = FullColourPixels(view);
        const QImage ownPicture = view.picture();
        view.SameChangeScale->setChecked(true);
        const int common = FullColourPixels(view);
        if (c.paler) {
            EXPECT_LT(common, own);
        } else {
            // The wildest block sets the common scale: nothing changes.
            EXPECT_EQ(view.picture(), ownPicture);
        }
        // The choice holds as the blocks change.
        view.showBlock(course, c.block);
        EXPECT_EQ(FullColourPixels(view), common);
    }
}

TEST(Inspector, SettlingChartsTickRoundCyclesWithRoomAtBothEnds) {
    SettlingView view;
    view.showBlock(DefaultRun(), 26);
    ASSERT_TRUE(view.replay());
    const int cycles = static_cast<int>(view.replay()->cycles.size()) - 1;
    for (QChartView* chart : {view.Activations, view.Changes}) {
        const QValueAxis* axis = Axis(chart, Qt::Horizontal);
        ExpectRoundAxis(*axis, 0.0, cycles);
        EXPECT_GE(axis->tickInterval(), cycles / 10.0);
        for (QAbstractSeries* series : chart->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(series)) {
                EXPECT_FALSE(line->pointsVisible()) << "a mark at every cycle";
                // A solid pen has the line drawn a segment at a time, whose ends
                // overlap or part at every cycle; a dashed one draws it whole, and
                // its first dash must outrun any chart.
                const QPen pen = line->pen();
                EXPECT_EQ(pen.style(), Qt::CustomDashLine) << "a mark at every cycle";
                ASSERT_FALSE(pen.dashPattern().isEmpty());
                EXPECT_GT(pen.dashPattern().front() * pen.widthF(), 10000.0);
            }
    }
    double low = 0.0;
    double high = 0.0;
    for (const auto& cycle : view.replay()->cycles)
        for (const double a : cycle) {
            low = std::min(low, a);
            high = std::max(high, a);
        }
    ExpectRoundAxis(*Axis(view.Activations, Qt::Vertical), low, high);
}

TEST(Inspector, AccessibilityBarsStandOnAZeroLineWithRoundTicks) {
    const auto course = DefaultRun();
    for (const int block : {0, 26, 57}) {
        SCOPED_TRACE(block);
        AccessibilityView view;
        view.showBlock(*course, block);
        const QValueAxis* values = Axis(view.Chart, Qt::Vertical);
        ASSERT_TRUE(values);
        ExpectRoundAxis(*values, values->min() + values->tickInterval() / 2,
                        values->max() - values->tickInterval() / 2);
        EXPECT_LE(values->min(), 0.0);
        EXPECT_GE(values->max(), 0.0);
        bool zeroLine = false;
        for (QAbstractSeries* series : view.Chart->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(series)) {
                ASSERT_EQ(line->count(), 2);
                zeroLine = line->at(0).y() == 0.0 && line->at(1).y() == 0.0 &&
                           line->at(1).x() - line->at(0).x() >= 4.0;
            }
        EXPECT_TRUE(zeroLine);
    }
}

// Three patterns, each blanked on units of its own, from seed 4; with the
// patterns of its network, which the window keeps beside the course.
struct PatternsRun {
    std::shared_ptr<const RunCourse> course;
    std::shared_ptr<const PatternStore> patterns;
};

PatternsRun ThreePatternsRun() {
    auto c = std::make_shared<RunCourse>();
    RunParameters& params = c->parameters;
    params = ThreePatternRun();
    params.schedule.chartFrom = 1;
    RunState state;
    RandomSource random;
    RunRecorder recorder(c->outcome, 4, params.schedule.blocks,
                         KeptNetworks::activationsAndWeights);
    RunToEnd(state, params, random, 4, recorder);
    return {c, std::make_shared<const PatternStore>(state.patterns)};
}

// With several patterns a presentation may show any of them: the Settling view
// names the one shown and colours the units by its signs, not the first's, and
// the header says whose score it shows.
TEST(Inspector, TheSettlingViewNamesAndColoursByThePatternShown) {
    const PatternsRun run = ThreePatternsRun();
    ASSERT_TRUE(run.course->outcome.completed());
    InspectorWindow inspector;
    inspector.showRun(run.course, run.patterns);
    EXPECT_TRUE(inspector.BlockLabel->text().contains(QStringLiteral("score of first ")))
        << inspector.BlockLabel->text().toStdString();
    // Blocks 7 to 10 show only the third pattern.
    inspector.BlockSlider->setValue(8);
    SettlingView& view = *inspector.Settling;
    bool found = false;
    for (int p = 1; p <= view.Presentation->maximum() && !found; ++p) {
        view.Presentation->setValue(p);
        ASSERT_TRUE(view.replay());
        if (view.replay()->shownPattern != 2)
            continue;
        found = true;
        EXPECT_TRUE(view.Activations->chart()->title().contains(QStringLiteral("pattern third")))
            << view.Activations->chart()->title().toStdString();
        const std::span<const double> third = run.patterns->pattern(2);
        const std::span<const double> first = run.patterns->pattern(0);
        int differFromFirst = 0;
        const QList<QAbstractSeries*> series = view.Activations->chart()->series();
        ASSERT_EQ(series.size(), static_cast<qsizetype>(third.size()));
        for (std::size_t k = 0; k < third.size(); ++k) {
            const QColor colour =
                qobject_cast<QLineSeries*>(series[static_cast<qsizetype>(k)])->pen().color();
            EXPECT_EQ(colour, third[k] > 0.0 ? QColor(0, 0, 255) : QColor(255, 0, 0)) << k;
            differFromFirst += (third[k] > 0.0) != (first[k] > 0.0) ? 1 : 0;
        }
        // The case shows the mend: the first pattern's signs would colour otherwise.
        EXPECT_GT(differFromFirst, 0);
    }
    EXPECT_TRUE(found);
}

TEST(Inspector, ThePatternChooserShowsTheChosenPatternsTest) {
    const PatternsRun run = ThreePatternsRun();
    ASSERT_TRUE(run.course->outcome.completed());
    InspectorWindow inspector;
    inspector.showRun(run.course, run.patterns);
    AccessibilityView& view = *inspector.Accessibility;
    ASSERT_FALSE(view.PatternRow->isHidden());
    ASSERT_EQ(view.PatternChooser->count(), 3);
    EXPECT_EQ(view.PatternChooser->itemText(1), QStringLiteral("second"));

    auto* bars = qobject_cast<QBarSeries*>(view.Chart->chart()->series().constFirst());
    auto* units =
        qobject_cast<QBarCategoryAxis*>(view.Chart->chart()->axes(Qt::Horizontal).constFirst());
    ASSERT_NE(bars, nullptr);
    ASSERT_NE(units, nullptr);
    const int last = run.course->outcome.blocksDone();
    QStringList curves;
    for (const int k : {1, 2, 0}) {
        SCOPED_TRACE(k);
        view.PatternChooser->setCurrentIndex(k);
        // The chosen pattern's blanked units, its values there, and its score
        // after the last block, as the run recorded it.
        QStringList names;
        for (const int unit : run.patterns->blanked(k))
            names << QString::number(unit + 1);
        EXPECT_EQ(units->categories(), names);
        const QBarSet& target = *bars->barSets().constFirst();
        ASSERT_EQ(target.count(), names.size());
        for (int i = 0; i < target.count(); ++i)
            EXPECT_EQ(target.at(i), run.patterns->pattern(k)[static_cast<std::size_t>(
                                        run.patterns->blanked(k)[static_cast<std::size_t>(i)])]);
        const double score = run.course->outcome.blockScores(last)[static_cast<std::size_t>(k)];
        const QString text = view.Result->text();
        EXPECT_TRUE(text.startsWith(view.PatternChooser->itemText(k))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("z = %1").arg(score, 0, 'f', 4)))
            << text.toStdString();
        QString curve;
        for (int i = 0; i < bars->barSets().constLast()->count(); ++i)
            curve += QString::number(bars->barSets().constLast()->at(i), 'g', 17) + ' ';
        curves << curve;
    }
    // Each pattern completes to values of its own.
    EXPECT_NE(curves[0], curves[1]);
    EXPECT_NE(curves[1], curves[2]);

    // A run of one pattern has no chooser.
    inspector.showRun(DefaultRun());
    EXPECT_TRUE(view.PatternRow->isHidden());
}

}  // namespace
}  // namespace kelvane
