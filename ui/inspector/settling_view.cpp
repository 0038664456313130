/*
 * Replays one presentation of a run and draws it as two charts over the same cycles. A new block
 * or a new number in the spin box leads to replayPresentation, which fills replay_ and then
 * redraws the lines, axes, titles and status from it. The Save buttons read the same replay_, so
 * the table matches the charts. When there is nothing to replay or the replay throws, replay_
 * stays empty, the lines are cleared and saving is disabled.
 */
#include "ui/inspector/settling_view.h"

#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "results/pattern_names.h"
#include "ui/inspector/inspector_tables.h"
#include "ui/inspector/nice_axis.h"
#include "ui/inspector/save_buttons.h"

namespace kelvane {

namespace {

// The chart titles name blue and red in words, so a change of these colours needs a change of the
// titles too.
const QColor kPositiveTarget(0, 0, 255);
const QColor kNegativeTarget(255, 0, 0);
const QColor kUnshown(120, 120, 120);

// A line series with a solid pen is drawn one segment per cycle, and the
// segments' ends overlap or part at every joint: a mark at each cycle. A
// dashed pen has the series drawn as one path, joined smoothly; one dash
// longer than any chart is as good as solid.
void SmoothJoints(QPen& pen) {
    // Dash lengths count in pen widths: at width 1.6 one dash is 160000 pixels long.
    pen.setDashPattern({1e5, 1.0});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
}

// The view takes ownership of the chart. Without animation a new replay is in place at once, also
// for a picture saved right after it.
QChartView* ChartView(QChart* chart, QWidget* parent) {
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 260);
    return view;
}

// Room before cycle 0 and after the last one, as a fraction of the cycles, so
// that the lines' first and last points do not sit on the chart's frame.
constexpr double kCycleMargin = 0.02;

// Cycles 0 to `cycles` with ticks at round cycle numbers, about five of them.
void ShowCycles(QValueAxis& axis, int cycles) {
    // 50 cycles over 5 intervals give a step of 10. For 2 cycles the step would be 0.5, which the
    // next lines raise to 1.
    NiceScale scale = NiceScaleFor(0.0, cycles, 5, 0.0);
    // Whole cycles only, and the margin is added after the ticks are chosen:
    // widening the range out to the next tick would leave a long empty stretch.
    scale.step = std::max(1.0, scale.step);
    scale.decimals = 0;
    // 50 cycles get a room of 1, so the axis runs from -1 to 51; below 25 cycles the room stays at
    // half a cycle.
    const double room = std::max(0.5, kCycleMargin * cycles);
    ApplyNiceScale(axis, scale);
    // Must follow ApplyNiceScale, which sets the range to the scale's own ends; this replaces the
    // range and keeps the ticks.
    axis.setRange(-room, cycles + room);
}

// The axis has no parent until the caller adds it to a chart, which then owns it.
QValueAxis* CycleAxis(int cycles) {
    auto* axis = new QValueAxis;
    axis->setTitleText(QObject::tr("cycle"));
    ShowCycles(*axis, cycles);
    return axis;
}

}  // namespace

// The order matters here: the activation chart needs both its axes, and Activations must be set,
// before ensureUnitSeries can attach lines to them. The 50 cycles are only a first range, replaced
// at the first successful replay.
SettlingView::SettlingView(QWidget* parent)
    : QWidget(parent),
      Presentation(new QSpinBox(this)),
      Status(new QLabel(this)),
      charts_(new QWidget(this)) {
    auto* activations = new QChart;
    activations->addAxis(CycleAxis(50), Qt::AlignBottom);
    auto* activationAxis = new QValueAxis;
    activationAxis->setTitleText(tr("activation"));
    activations->addAxis(activationAxis, Qt::AlignLeft);
    Activations = ChartView(activations, charts_);
    ensureUnitSeries(kDefaultUnits);

    auto* changes = new QChart;
    changes->setTitle(
        tr("How settled: the largest change of any activation per cycle (log scale)"));
    changes->addAxis(CycleAxis(50), Qt::AlignBottom);
    auto* logAxis = new QLogValueAxis;
    logAxis->setBase(10.0);
    logAxis->setLabelFormat(QStringLiteral("%.0e"));
    logAxis->setTitleText(tr("largest change"));
    changes->addAxis(logAxis, Qt::AlignLeft);
    changeSeries_ = new QLineSeries;
    // A series has to be in the chart before an axis can be attached to it.
    changes->addSeries(changeSeries_);
    QPen changePen = changeSeries_->pen();
    SmoothJoints(changePen);
    changeSeries_->setPen(changePen);
    changeSeries_->attachAxis(changes->axes(Qt::Horizontal).first());
    changeSeries_->attachAxis(logAxis);
    Changes = ChartView(changes, charts_);

    auto* chartColumn = new QVBoxLayout(charts_);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->addWidget(Activations, 3);
    chartColumn->addWidget(Changes, 2);

    // Renders only charts_, so the spin box, the status line and the buttons stay out of the
    // picture.
    Save = new SaveButtons([this](const QString& file) { SaveWidgetPicture(*charts_, file); },
                           [this] { return replay_ ? SettlingTable(*replay_) : std::string(); },
                           QStringLiteral("settling"), this);

    auto* choice = new QFormLayout;
    choice->addRow(tr("Pr&esentation:"), Presentation);
    Status->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->addLayout(choice);
    column->addWidget(Status);
    column->addWidget(charts_, 1);
    column->addWidget(Save);

    connect(Presentation, &QSpinBox::valueChanged, this, [this] { replayPresentation(); });
}

void SettlingView::showBlock(std::shared_ptr<const RunCourse> course, int block,
                             std::shared_ptr<const StartPoint> start) {
    course_ = std::move(course);
    start_ = std::move(start);
    block_ = block;
    // A shorter range can force the spin box to a lower value, which would start a replay of its
    // own. With the signal blocked, the call at the end is the only one. A number that still fits
    // is kept from block to block.
    const QSignalBlocker quiet(Presentation);
    // A phase may have presentations of its own.
    Presentation->setRange(1, block > 0 ? course_->parameters.schedule.presentationsIn(block)
                                        : course_->parameters.schedule.presentations);
    Presentation->setEnabled(block > 0);
    replayPresentation();
}

// Removes the points but keeps the series and their axes, so that the next replay can fill them
// again.
void SettlingView::clearCharts() {
    for (QLineSeries* series : unitSeries_)
        series->clear();
    changeSeries_->clear();
}

void SettlingView::replayPresentation() {
    // Dropped first, so that a return or an exception below leaves no earlier replay to be shown
    // or saved.
    replay_.reset();
    if (!course_ || block_ == 0) {
        clearCharts();
        Status->setText(
            start_ ? tr("Block 0 is the network the run started from: choose a block from 1 "
                        "on to see one of its presentations settle.")
                   : tr("Block 0 is the network the preparation accepted: choose a block from 1 "
                        "on to see one of its presentations settle."));
        Save->setEnabled(false);
        return;
    }
    const int presentation = Presentation->value();
    // A failed replay puts its message where the status text goes, and the view remains usable for
    // another choice.
    try {
        // A run from a kept network settled from that network, never from one
        // a preparation with its seed would have drawn.
        replay_ = start_ ? ReplayPresentation(course_->parameters, course_->outcome.seed, *start_,
                                              block_, presentation)
                         : ReplayPresentation(course_->parameters, course_->outcome.seed, block_,
                                              presentation);
    } catch (const std::exception& error) {
        clearCharts();
        Status->setText(QString::fromUtf8(error.what()));
        Save->setEnabled(false);
        return;
    }
    Save->setEnabled(true);
    const SettlingTrace& cycles = replay_->cycles;
    // Entry 0 is the state before the first cycle, so 51 entries are 50 cycles.
    const int cycleCount = static_cast<int>(cycles.size()) - 1;
    const bool shown = replay_->showedPattern();
    // The units take the signs of the pattern the presentation showed, which
    // with several patterns need not be the first.
    const QString shownName =
        shown ? QString::fromStdString(PatternNames(
                    course_->parameters.model)[static_cast<std::size_t>(replay_->shownPattern)])
              : QString();

    // Both limits start at 0, so the activation axis includes zero even when all values lie on one
    // side of it.
    double low = 0.0;
    double high = 0.0;
    const int units = static_cast<int>(cycles.front().size());
    // The number of lines must match the units before the loop indexes unitSeries_ by unit.
    ensureUnitSeries(units);
    for (int k = 0; k < units; ++k) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(cycles.size()));
        for (int c = 0; c <= cycleCount; ++c) {
            const double a = cycles[static_cast<std::size_t>(c)][k];
            points.append(QPointF(c, a));
            low = std::min(low, a);
            high = std::max(high, a);
        }
        QLineSeries* series = unitSeries_[static_cast<std::size_t>(k)];
        // The colour follows the sign of the input this presentation gave the unit. After a random
        // pattern all lines are grey and thinner.
        QPen pen(shown ? (replay_->input[k] > 0.0 ? kPositiveTarget : kNegativeTarget) : kUnshown);
        pen.setWidthF(shown ? 1.6 : 1.0);
        SmoothJoints(pen);
        series->setPen(pen);
        // Swaps in all points in one step, so the chart is not updated once per point.
        series->replace(points);
    }
    QChart* activations = Activations->chart();
    // The first horizontal axis is the one from CycleAxis in the constructor, so the cast to
    // QValueAxis holds.
    ShowCycles(*qobject_cast<QValueAxis*>(activations->axes(Qt::Horizontal).constFirst()),
               cycleCount);
    // With values from 0 to 0.9 the margin widens the range to -0.027 and 0.927. The step becomes
    // 0.2 and the axis runs from -0.2 to 1.
    ApplyNiceScale(*qobject_cast<QValueAxis*>(activations->axes(Qt::Vertical).constFirst()),
                   NiceScaleFor(low, high, 5, 0.03));
    QString title;
    if (!shown)
        title = tr("Block %1, presentation %2: a random pattern").arg(block_).arg(presentation);
    else if (course_->parameters.model.patterns.size() <= 1)
        title = tr("Block %1, presentation %2: the target; units whose target value is positive "
                   "in blue, negative in red")
                    .arg(block_)
                    .arg(presentation);
    else
        title = tr("Block %1, presentation %2: pattern %3; units whose value in %3 is positive "
                   "in blue, negative in red")
                    .arg(QString::number(block_), QString::number(presentation), shownName);
    // The pattern's name goes into the title in the same arg call as the numbers, so a '%' in it
    // is not taken for a placeholder.
    activations->setTitle(title);

    // A change of exactly zero has no place on a log scale and is left out.
    const std::vector<double> largest = LargestChanges(cycles);
    QList<QPointF> points;
    // The starting values let the first positive change set the upper end, while the lower end
    // never rises above 1.
    double smallest = 1.0;
    double biggest = 1e-300;
    for (std::size_t c = 0; c < largest.size(); ++c) {
        if (largest[c] > 0.0) {
            // Entry c is the change from cycle c to c + 1, so it is drawn at c + 1.
            points.append(QPointF(static_cast<double>(c + 1), largest[c]));
            smallest = std::min(smallest, largest[c]);
            biggest = std::max(biggest, largest[c]);
        }
    }
    changeSeries_->replace(points);
    QChart* changes = Changes->chart();
    ShowCycles(*qobject_cast<QValueAxis*>(changes->axes(Qt::Horizontal).constFirst()), cycleCount);
    // The range goes out to whole powers of ten: changes from 0.00002 to 0.3 give an axis from
    // 0.00001 to 1. Without points the logarithms would describe only the starting values, so the
    // axis keeps its range.
    if (!points.isEmpty())
        changes->axes(Qt::Vertical)
            .first()
            ->setRange(std::pow(10.0, std::floor(std::log10(smallest))),
                       std::pow(10.0, std::ceil(std::log10(biggest))));
    // A trace that holds only its start has no change, and the status then shows a dash.
    const QString lastChange =
        largest.empty() ? QStringLiteral("-") : QString::number(largest.back(), 'g', 3);
    Status->setText(
        start_ ? tr("Replayed from seed %1 and the network the run started from. Last cycle's "
                    "largest change: %2")
                     .arg(course_->outcome.seed)
                     .arg(lastChange)
               : tr("Replayed from seed %1. Last cycle's largest change: %2")
                     .arg(course_->outcome.seed)
                     .arg(lastChange));
}

// Adds or removes lines at the end only, so entry k stays the line of unit k + 1 and existing
// lines are reused between replays.
void SettlingView::ensureUnitSeries(int units) {
    QChart* chart = Activations->chart();
    while (static_cast<int>(unitSeries_.size()) > units) {
        QLineSeries* series = unitSeries_.back();
        // removeSeries hands the series back to the caller, so it has to be deleted here.
        chart->removeSeries(series);
        delete series;
        unitSeries_.pop_back();
    }
    while (static_cast<int>(unitSeries_.size()) < units) {
        auto* series = new QLineSeries;
        // The size is read before the push below, so the first line is named unit 1.
        series->setName(tr("unit %1").arg(unitSeries_.size() + 1));
        chart->addSeries(series);
        series->attachAxis(chart->axes(Qt::Horizontal).first());
        series->attachAxis(chart->axes(Qt::Vertical).first());
        unitSeries_.push_back(series);
    }
}

}  // namespace kelvane
