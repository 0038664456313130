/*
 * Shows how well a block's network fills in its blanked units, as paired bars with a line of text,
 * and offers both for saving. showBlock remembers its arguments, rebuilds a network from the
 * block's snapshot, runs the test by one of two routes and refills the chart that the constructor
 * built. A change in the chooser runs showBlock again with the remembered block. completion_,
 * blankedUnits_ and blanked_ describe one test together, and the table is made from them; when
 * there is no test, completion_ is empty and saving is disabled. For a run of several patterns,
 * setPatterns has to come before showBlock.
 */
#include "ui/inspector/accessibility_view.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

#include "model/floating_point_fault.h"
#include "ui/inspector/inspector_tables.h"
#include "ui/inspector/nice_axis.h"
#include "ui/inspector/save_buttons.h"

namespace kelvane {

namespace {

// Lists the course's patterns in the chooser, unless it lists them already
// (another run of the same experiment keeps the pattern chosen).
void FillChooser(QComboBox& chooser, const RunCourse& course) {
    QStringList names;
    for (const PatternDefinition& pattern : course.parameters.model.patterns)
        names << QString::fromStdString(pattern.name);
    QStringList listed;
    for (int k = 0; k < chooser.count(); ++k)
        listed << chooser.itemText(k);
    if (listed == names)
        return;
    // Clearing and refilling change the current index, and the handler of that signal calls
    // showBlock, which calls this function again. Blocking the signals keeps it from running on a
    // half-filled list; showBlock reads the new index itself afterwards.
    const QSignalBlocker quiet(&chooser);
    chooser.clear();
    chooser.addItems(names);
    chooser.setCurrentIndex(0);
}

}  // namespace

// PatternChooser takes PatternRow as its parent, so the header must declare the row first. The bar
// sets pass to the series, the series and axes to the chart, and the chart to its view; the member
// pointers to them stay valid as long as Chart does.
AccessibilityView::AccessibilityView(QWidget* parent)
    : QWidget(parent),
      PatternRow(new QWidget(this)),
      PatternChooser(new QComboBox(PatternRow)),
      Result(new QLabel(this)),
      target_(new QBarSet(tr("target value"))),
      completed_(new QBarSet(tr("completed from the other units"))),
      units_(new QBarCategoryAxis) {
    target_->setColor(QColor(0, 0, 128));
    completed_->setColor(QColor(51, 204, 255));
    auto* series = new QBarSeries;
    series->append(target_);
    series->append(completed_);
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(tr("The blanked units: true and completed values"));
    chart->addSeries(series);
    units_->setTitleText(tr("blanked unit"));
    // A series can be attached to an axis only when both are in the same chart, hence addSeries
    // and addAxis come before attachAxis.
    chart->addAxis(units_, Qt::AlignBottom);
    series->attachAxis(units_);
    auto* values = new QValueAxis;
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    // Zero, which the bars grow from, as a line across the chart: a bar's sign
    // is then read at a glance.
    zeroLine_ = new QLineSeries;
    zeroLine_->setName(tr("zero"));
    zeroLine_->setPen(QPen(Qt::black, 1.0));
    chart->addSeries(zeroLine_);
    zeroLine_->attachAxis(units_);
    zeroLine_->attachAxis(values);
    // The line gets its legend marker on joining the chart; hiding it leaves the legend to the two
    // bar sets.
    chart->legend()->markers(zeroLine_).constFirst()->setVisible(false);
    chart->legend()->setAlignment(Qt::AlignBottom);
    Chart = new QChartView(chart, this);
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumSize(560, 360);

    Save = new SaveButtons([this](const QString& file) { SaveWidgetPicture(*Chart, file); },
                           [this] {
                               if (!completion_)
                                   return std::string();
                               // An empty blanked_ marks the test of a single pattern, whose
                               // blanked units are given by their number alone; otherwise the
                               // table needs the list of units.
                               return blanked_.empty()
                                          ? AccessibilityTable(*completion_, blankedUnits_)
                                          : AccessibilityTable(*completion_, blanked_);
                           },
                           QStringLiteral("accessibility"), this);
    auto* chooserName = new QLabel(tr("&Pattern:"), PatternRow);
    chooserName->setBuddy(PatternChooser);
    auto* row = new QHBoxLayout(PatternRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chooserName);
    row->addWidget(PatternChooser);
    row->addStretch(1);
    PatternRow->hide();
    connect(PatternChooser, &QComboBox::currentIndexChanged, this, [this] {
        // Until the first showBlock there is no block to show again.
        if (course_ != nullptr)
            showBlock(*course_, block_, startedFromNetwork_);
    });
    auto* column = new QVBoxLayout(this);
    column->addWidget(PatternRow);
    column->addWidget(Result);
    column->addWidget(Chart, 1);
    column->addWidget(Save);
}

void AccessibilityView::setPatterns(std::shared_ptr<const PatternStore> patterns) {
    patterns_ = std::move(patterns);
}

// Needs patterns_ to be set, which showBlock checks through `several`. The blanked units are
// copied into the members before the test runs, so after a failure they already belong to the new
// pattern while completion_ is empty; a false return tells the caller to stop there.
bool AccessibilityView::testPattern(const RunCourse& course, const NetworkState& after,
                                    int pattern) {
    NetworkState net = after;
    const std::span<const int> blanked = patterns_->blanked(pattern);
    blanked_.assign(blanked.begin(), blanked.end());
    blankedUnits_ = static_cast<int>(blanked_.size());
    try {
        completion_ = CompletePattern(net, patterns_->pattern(pattern), blanked,
                                      course.parameters.model);
    } catch (const FloatingPointFault& fault) {
        completion_.reset();
        Result->setText(QString::fromUtf8(fault.what()));
        Save->setEnabled(false);
        return false;
    }
    return true;
}

void AccessibilityView::showBlock(const RunCourse& course, int block, bool startedFromNetwork) {
    course_ = &course;
    block_ = block;
    startedFromNetwork_ = startedFromNetwork;
    const int patternCount = course.parameters.model.patternCount();
    // The chooser's index comes from the course's patterns but is looked up in the store, so the
    // two counts must agree. Otherwise the block is tested by the single-pattern route.
    const bool several =
        patterns_ != nullptr && patternCount > 1 && patterns_->count() == patternCount;
    PatternRow->setVisible(several);
    if (several)
        FillChooser(*PatternChooser, course);
    // Entry 0 is the network before the first block, so block b is entry b; a number outside the
    // list makes at() throw.
    const NetworkSnapshot& after = course.outcome.networks.at(static_cast<std::size_t>(block));
    if (!course.outcome.weightsKept) {
        completion_.reset();
        Result->setText(tr("The test needs the weights, which are not kept for networks of "
                           "more than %1 units.")
                            .arg(kMaxUnitsWithWeights));
        Save->setEnabled(false);
        return;
    }
    NetworkState net(course.parameters.model.units);
    net.TargetPattern = course.outcome.target;
    net.Weights = after.weights;
    const int pattern = several ? std::max(0, PatternChooser->currentIndex()) : 0;
    if (several) {
        if (!testPattern(course, net, pattern))
            return;
    } else {
        // A list left from a run of several patterns would give wrong unit labels and the wrong
        // form of table.
        blanked_.clear();
        blankedUnits_ = course.parameters.model.blankedUnits;
        try {
            completion_ = CompleteBlankedUnits(net, blankedUnits_);
        } catch (const FloatingPointFault& fault) {
            completion_.reset();
            Result->setText(QString::fromUtf8(fault.what()));
            Save->setEnabled(false);
            return;
        }
    }
    Save->setEnabled(true);
    QStringList names;
    QList<qreal> targets;
    QList<qreal> completed;
    // Starting both limits at zero keeps the bars' base line in range: values from 0.2 to 0.9 give
    // 0 to 0.9.
    double low = 0.0;
    double high = 0.0;
    for (int k = 0; k < blankedUnits_; ++k) {
        // Labels count from 1: blanked units 4 and 9 read 5 and 10, while a single pattern's read
        // 1, 2 and so on.
        names << QString::number(blanked_.empty() ? k + 1 : blanked_[static_cast<std::size_t>(k)] + 1);
        targets << completion_->target[k];
        completed << completion_->completed[k];
        low = std::min({low, completion_->target[k], completion_->completed[k]});
        high = std::max({high, completion_->target[k], completion_->completed[k]});
    }
    target_->remove(0, target_->count());
    completed_->remove(0, completed_->count());
    target_->append(targets);
    completed_->append(completed);
    units_->setCategories(names);
    // The categories lie at 0, 1, ...; the line reaches the chart's edges.
    zeroLine_->replace({QPointF(-0.5, 0.0), QPointF(blankedUnits_ - 0.5, 0.0)});
    // The value axis is not kept as a member but found as the chart's first vertical axis, so
    // another one must not be added ahead of it.
    auto* values = qobject_cast<QValueAxis*>(Chart->chart()->axes(Qt::Vertical).constFirst());
    ApplyNiceScale(*values, NiceScaleFor(low, high, 5, 0.05));
    const QString when = block > 0             ? tr("after block %1").arg(block)
                         : startedFromNetwork_ ? tr("of the network the run started from")
                                               : tr("after the preparation");
    if (several) {
        // The name goes in last, so that no marker in it is taken for one.
        Result->setText(tr(" %1: r = %2, z = %3 (the block's score)")
                            .arg(when)
                            .arg(completion_->r, 0, 'f', 4)
                            .arg(completion_->score, 0, 'f', 4)
                            .prepend(PatternChooser->currentText()));
        return;
    }
    // Here the phrase opens the sentence, so "after block 3" becomes "After block 3"; with several
    // patterns the name stands first and the phrase keeps its small letter.
    QString whenFirst = when;
    whenFirst[0] = whenFirst[0].toUpper();
    Result->setText(tr("%1: r = %2, z = %3 (the block's score)")
                        .arg(whenFirst)
                        .arg(completion_->r, 0, 'f', 4)
                        .arg(completion_->score, 0, 'f', 4));
}

}  // namespace kelvane
