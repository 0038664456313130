// The window without a screen: its controls, its keyboard, what a run and a
// fault leave in it, and that a repaint never throws a network away.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/panels/accessibility_chart.h"
#include "ui/main_window/bevel_panel.h"
#include "ui/panels/font_substitutes.h"
#include "tests/support/message_box_text.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/pattern_frames.h"
#include "ui/main_window/window_layout.h"

namespace kelvane {
namespace {

using testing::MessageBoxText;

class MainWindowTest : public ::testing::Test {
protected:
    // The window has to be exposed before a test grabs its panels or sends it keys. A fatal
    // failure here makes the framework skip the test body.
    void SetUp() override {
        window = std::make_unique<TForm1>(app);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Declared before the window, so it is destroyed after it: members go in reverse order, and
    // the window is built on this state. Tests change its fields between clicks to steer the next
    // run.
    AppState app;
    std::unique_ptr<TForm1> window;
};

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
    struct Row {
        QWidget* widget;
        QRect geometry;
        QString text;
    };
    const Row rows[] = {
        {window->StaticText1, layout::kStaticText1, QStringLiteral("Autoassociator Model Ver.1")},
        {window->StaticText2, layout::kStaticText2,
         QStringLiteral("Torvaine \uFF06 Quellsby (1998)")},
        {window->TestPatternBox, layout::kTestPatternBox, {}},
        {window->ActivationBox, layout::kActivationBox, {}},
        {window->WeightBox, layout::kWeightBox, {}},
        {window->AccessibilityBox, layout::kAccessibilityBox, {}},
        {window->Memo1, layout::kMemo1, {}},
        {window->Label2, layout::kLabel2, QStringLiteral("Trial Block")},
        {window->Edit2, layout::kEdit2, {}},
        {window->Label3, layout::kLabel3, QStringLiteral("Iteration")},
        {window->Edit1, layout::kEdit1, {}},
        {window->Image1, layout::kImage1, {}},
        {window->Panel1, layout::kPanel1, {}},
        {window->BitBtn1, layout::kBitBtn1, QStringLiteral("Start")},
        {window->BitBtn2, layout::kBitBtn2, QStringLiteral("End")},
    };
    // The size of these widgets depends on the font in use, so only their top left corner is held
    // to the layout; their size must equal their own size hint.
    const QWidget* sizedToText[] = {window->StaticText1, window->StaticText2, window->Label2,
                                    window->Label3};
    for (const Row& row : rows) {
        const bool fitsText = std::find(std::begin(sizedToText), std::end(sizedToText),
                                        row.widget) != std::end(sizedToText);
        if (fitsText) {
            EXPECT_EQ(row.widget->pos(), row.geometry.topLeft());
            EXPECT_EQ(row.widget->size(), row.widget->sizeHint());
        } else {
            EXPECT_EQ(row.widget->geometry(), row.geometry)
                << row.widget->metaObject()->className();
        }
        // An empty text in a row means that no text is checked for a label; a button's text is
        // compared in every case.
        if (auto* label = qobject_cast<QLabel*>(row.widget); label && !row.text.isEmpty()) {
            EXPECT_EQ(label->text(), row.text);
        }
        if (auto* button = qobject_cast<QPushButton*>(row.widget)) {
            EXPECT_EQ(button->text(), row.text);
        }
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane"));
    EXPECT_FALSE(window->BitBtn1->icon().isNull());
    EXPECT_FALSE(window->BitBtn2->icon().isNull());
}

TEST_F(MainWindowTest, TabOrderAndFocusFollowTheButtonsFirst) {
    EXPECT_EQ(QApplication::focusWidget(), window->BitBtn1);
    // Five presses go once round and end on the button that had the focus at the start. Each key
    // goes to whichever widget holds the focus by then, so a wrong step also shifts the ones after
    // it.
    const QWidget* const expected[] = {window->BitBtn2, window->Edit1, window->Edit2, window->Memo1,
                                       window->BitBtn1};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << "focus on a " << QApplication::focusWidget()->metaObject()->className()
            << " instead of a " << next->metaObject()->className();
    }
}

TEST_F(MainWindowTest, StartUpDrawsAFreshNetworkAndAnEmptyChart) {
    // A network was drawn: the weights are not all zero, activations are.
    double sum = 0.0;
    for (const auto& row : app.run.network.Weights)
        for (double w : row)
            sum += std::abs(w);
    // Absolute values are summed so that positive and negative weights cannot cancel out.
    EXPECT_GT(sum, 100.0);
    EXPECT_EQ(app.run.network.Activation, UnitValues{});
    // The draw order is a permutation, so it was built.
    EXPECT_NE(app.drawOrder.order[0], 0);
}

TEST_F(MainWindowTest, RepaintKeepsTheNetworkAndThePictures) {
    const NetworkState before = app.run.network;
    const QImage weights = window->WeightBox->grab().toImage();
    window->WeightBox->repaint();
    window->hide();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Lets paint events still waiting after the window is shown again run first, so that the
    // comparison covers what they do as well.
    QApplication::processEvents();
    EXPECT_EQ(app.run.network, before);
    EXPECT_EQ(window->WeightBox->grab().toImage(), weights);
}

TEST_F(MainWindowTest, TwoStartsGiveTwoRunsAndTheRunsOwnTarget) {
    // Each Start takes the next seed, so the two clicks run seeds 1 and 2.
    app.firstSeed = 1;
    window->BitBtn1->click();
    window->BitBtn1->click();
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job\nNormal End of Job"));
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("57"));
    EXPECT_TRUE(window->Edit1->text().isEmpty());

    // The target panel shows the target of the run just made.
    PanelCanvas expected(220, 220);
    // The expected picture is drawn by the same frame function on a canvas told the real window's
    // outer size. It must be told before the frame is drawn.
    expected.setWindowOuterSize(window->frameGeometry().size());
    TestPatternFrame(expected, app.run.network);
    EXPECT_EQ(window->TestPatternBox->grab().toImage().convertToFormat(QImage::Format_RGB32),
              expected.image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(MainWindowTest, SeededStartGivesTheSameBitsAsTheEngine) {
    app.firstSeed = 1;
    window->BitBtn1->click();
    const RunOutcome& outcome = window->lastRun()->course.outcome;
    ASSERT_EQ(outcome.scores.size(), 58u);
    // Compared with exact equality on purpose: a change in the order of the arithmetic or of the
    // random draws may alter only the last bits, and a tolerance would hide it. Index 57 is the
    // last of the 58 scores, and the network state must end with that same value.
    EXPECT_EQ(outcome.scores[56], 1.0324789660997797);
    EXPECT_EQ(outcome.scores[57], 0.94928070347174554);
    EXPECT_EQ(app.run.accessibilityScore, 0.94928070347174554);
}

TEST_F(MainWindowTest, FaultShowsTheErrorBoxAndTheWindowGoesOn) {
    app.firstSeed = 367;  // overflows in block 1; 368 does not
    // The click is passed in as a callback, so the helper is around it while the box is up and can
    // hand back the box's text.
    const QString message = MessageBoxText([this] { window->BitBtn1->click(); });
    // The first line names the fault, its block and its seed, and goes to the
    // memo too; the rest says that such runs happen, and how often.
    const QString line = QStringLiteral("Floating point overflow in block 1 (seed 367)");
    EXPECT_EQ(message.section(QLatin1Char('\n'), 0, 0), line);
    EXPECT_TRUE(message.contains(QStringLiteral("about 1 run in 100"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("--seed 367"))) << message.toStdString();
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("1"));
    EXPECT_EQ(window->Memo1->toPlainText(), line);

    // The second Start runs seed 368 to its end, which shows that the fault left the window usable
    // and that the memo is added to, not replaced.
    window->BitBtn1->click();
    EXPECT_EQ(window->Memo1->toPlainText(), line + QStringLiteral("\nNormal End of Job"));
}

// What a panel shows on the screen, as plain pixels.
QImage Shown(QWidget* panel) {
    // Bringing both sides of a comparison to one format leaves only the colours to differ, not the
    // pixel layout or an alpha channel.
    return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A run stopped by a fault leaves every panel as far as the run had drawn it:
// the preparation's target and empty chart, and, since block 1 never reached
// its end, the previous run's activations and weights.
TEST_F(MainWindowTest, FaultInBlockOneLeavesThePanelsAsDrawn) {
    app.firstSeed = 366;  // a whole run; the next Start, seed 367, overflows in block 1
    window->BitBtn1->click();
    ASSERT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job"));
    // State and pictures of the whole run, kept for two opposite checks below: target and chart
    // must have changed after the fault, activations and weights must not have.
    const NetworkState finished = app.run.network;
    const QImage target = Shown(window->TestPatternBox);
    const QImage activations = Shown(window->ActivationBox);
    const QImage weights = Shown(window->WeightBox);
    const QImage chart = Shown(window->AccessibilityBox);

    MessageBoxText([this] { window->BitBtn1->click(); });
    ASSERT_EQ(window->Edit2->text(), QStringLiteral("1"));
    ASSERT_EQ(window->Memo1->toPlainText(),
              QStringLiteral("Normal End of Job\nFloating point overflow in block 1 (seed 367)"))
        << "the faulted run reported an end";
    // Guards the picture checks: if both seeds had drawn the same target, an old target panel
    // could not be told from a new one.
    ASSERT_NE(app.run.network.TargetPattern, finished.TargetPattern);

    const QSize outer = window->frameGeometry().size();
    PanelCanvas newTarget(kPatternPanelSize, kPatternPanelSize);
    newTarget.setWindowOuterSize(outer);
    TestPatternFrame(newTarget, app.run.network);
    PanelCanvas clearedChart(kChartWidth, kChartHeight);
    clearedChart.setWindowOuterSize(outer);
    // Only the chart's frame is drawn, with no scores added, which is how the chart should look
    // when block 1 has not finished.
    AccessibilityFrame(clearedChart);

    EXPECT_EQ(Shown(window->TestPatternBox),
              newTarget.image().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(Shown(window->TestPatternBox), target);
    EXPECT_EQ(Shown(window->AccessibilityBox),
              clearedChart.image().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(Shown(window->AccessibilityBox), chart);
    EXPECT_EQ(Shown(window->ActivationBox), activations);
    EXPECT_EQ(Shown(window->WeightBox), weights);
}

// A short run of a small network, seeded: the same run in either way of making it.
void UseShortRun(AppState& app) {
    // The seed of a run also depends on app.startsSoFar, which this function leaves alone. A test
    // that wants the same run twice must reset that counter itself.
    RunParameters& params = app.experiment.parameters;
    params.model.units = 17;
    params.schedule.blocks = 12;
    params.schedule.targetBlocks = {{6, 8}};
    params.schedule.chartFrom = 2;
    app.firstSeed = 21;
}

TEST_F(MainWindowTest, ALongRunTakesTurnsAndEndsWithThePanelsOfTheQuickRun) {
    UseShortRun(app);
    window->PaintB1();
    // Stays at -1 until a timer callback has run, so it tells "no turn yet" from any block number.
    int blockAtTurn = -1;
    const auto watchTurn = [&] {
        // A timer of zero length fires at the next turn of the event loop, so the block it records
        // tells when that turn came.
        QTimer::singleShot(0, window.get(), [&] { blockAtTurn = app.run.trialBlock; });
    };

    watchTurn();
    window->BitBtn1->click();  // the quick way: no turn of the event loop until it ends
    EXPECT_EQ(blockAtTurn, -1);
    // Lets the first timer fire now. Left pending, it would go off during the long run and be
    // mistaken for the one set for that run.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job"));
    const QImage quick[] = {Shown(window->TestPatternBox), Shown(window->ActivationBox),
                            Shown(window->WeightBox), Shown(window->AccessibilityBox)};

    app.startsSoFar = 0;  // the same seed again
    app.longRunWork = 0;  // every run is long
    watchTurn();
    window->BitBtn1->click();
    // The first timer wrote its value after the quick run had ended. Had the long run never turned
    // the event loop, that value would still be here instead of 1.
    EXPECT_EQ(blockAtTurn, 1) << "the event loop turned during the run";
    EXPECT_EQ(window->Memo1->toPlainText(),
              QStringLiteral("Normal End of Job\nNormal End of Job"));
    // The caption must be the plain one again once the long run is over, and the Start button must
    // be usable.
    EXPECT_EQ(window->windowTitle(), WindowCaption(app.experiment));
    EXPECT_TRUE(window->BitBtn1->isEnabled());
    const QImage longRun[] = {Shown(window->TestPatternBox), Shown(window->ActivationBox),
                              Shown(window->WeightBox), Shown(window->AccessibilityBox)};
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ(quick[panel], longRun[panel]) << "panel " << panel;
}

TEST_F(MainWindowTest, EndOrTheCloseBoxStopsALongRunAndClosesTheWindow) {
    const std::pair<const char*, void (*)(TForm1&)> ways[] = {
        {"End", [](TForm1& w) { w.BitBtn2->click(); }},
        {"close box", [](TForm1& w) { w.close(); }},
    };
    for (const auto& [name, stop] : ways) {
        SCOPED_TRACE(name);
        // Both rounds share one window, which the first round closes, so it is shown again and its
        // memo emptied for the check at the end of the round.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Memo1->clear();
        UseShortRun(app);
        app.longRunWork = 0;
        bool stillRunningWhenStopped = false;
        // The copy named stop is needed because a structured binding cannot be captured implicitly
        // by a lambda in C++17. The timer is set before the click, since the click returns only
        // when the run is over.
        QTimer::singleShot(0, window.get(), [&, stop = stop] {
            stillRunningWhenStopped = window->Running();
            stop(*window);
            // The run is still on the call stack below this callback, so stopping may only be
            // requested here. The window closes after the run has unwound, which the checks after
            // the click confirm.
            EXPECT_TRUE(window->isVisible()) << "closed under the running run";
        });
        window->BitBtn1->click();
        EXPECT_TRUE(stillRunningWhenStopped);
        EXPECT_FALSE(window->Running());
        EXPECT_FALSE(window->isVisible());
        // Stopped at the turn before its first presentation, with nothing drawn
        // after the preparation.
        EXPECT_EQ(app.run.trialBlock, 1);
        EXPECT_EQ(app.run.presentationIndex, 1);
        // An empty memo also shows that a stopped run does not report a normal end.
        EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    }
}

TEST_F(MainWindowTest, EnterInAnEditBoxEndsEscapeDoesNot) {
    QTest::keyClick(window->Edit2, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    // In the memo Return is ordinary typing and adds a line break. The key that closes the window
    // comes last, because the earlier checks need it visible.
    QTest::keyClick(window->Memo1, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("\n"));
    QTest::keyClick(window->Edit1, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, EnterOnAFocusedButtonClicksIt) {
    app.firstSeed = 1;
    window->BitBtn1->setFocus();
    QTest::keyClick(window->BitBtn1, Qt::Key_Return);
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job"));
    // Qt's push buttons take Space as a click by themselves, but Return only when they are default
    // or auto-default buttons, so each key is tried on its own.
    QTest::keyClick(window->BitBtn1, Qt::Key_Space);
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job\nNormal End of Job"));
}

}  // namespace
}  // namespace kelvane

// The platform variable has to be set before the application object is made, because Qt picks its
// platform plugin there. A value already set in the environment is kept, so the tests can also be
// run on a real screen.
int main(int argc, char** argv) {
    // No screen is needed; listing the tests at build time has none either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before any widget is made and outlive the tests. It also takes Qt's own options
    // out of the argument list before the test framework reads the rest.
    QApplication app(argc, argv);
    // Done before the first test, so that every window and canvas is made with the substitutes
    // already in place.
    kelvane::InstallFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
