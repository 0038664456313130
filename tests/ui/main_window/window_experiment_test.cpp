// The window running an experiment other than the default: its caption, its
// schedule in the trial-block box and the chart, and a preparation that finds
// no network.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "tests/support/message_box_text.h"
#include "ui/main_window/main_window.h"

namespace kelvane {
namespace {

using testing::MessageBoxText;

// The window works on the caller's AppState, which the tests change and read while it is open, so
// declare the state before the window to have it destroyed after it. The check is an EXPECT
// because a GoogleTest ASSERT cannot be used in a function that returns a value.
std::unique_ptr<TForm1> OpenWindow(AppState& app) {
    auto window = std::make_unique<TForm1>(app);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

TEST(WindowExperiment, TheCaptionNamesAnyExperimentButTheDefault) {
    struct Row {
        const char* name;
        QString caption;
    };
    // An empty name still differs from the default's, so the dash appears with nothing after it.
    const Row rows[] = {{"Repeated exposure", QStringLiteral("Kelvane")},
                        {"Spaced rehearsal", QStringLiteral("Kelvane \u2014 Spaced rehearsal")},
                        {"", QStringLiteral("Kelvane \u2014 ")}};
    for (const Row& r : rows) {
        Experiment experiment;
        experiment.name = r.name;
        EXPECT_EQ(WindowCaption(experiment), r.caption) << r.name;
    }
    AppState app;
    app.experiment.name = "Spaced rehearsal";
    const auto window = OpenWindow(app);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane \u2014 Spaced rehearsal"));
}

TEST(WindowExperiment, AStartRunsTheExperimentsSchedule) {
    AppState app;
    app.firstSeed = 3;
    // These three settings go together: the target blocks 2 to 3 and the chart's first block 2 all
    // lie within the 9 blocks.
    app.experiment.parameters.schedule.blocks = 9;
    app.experiment.parameters.schedule.targetBlocks = {{2, 3}};
    app.experiment.parameters.schedule.chartFrom = 2;
    const auto window = OpenWindow(app);
    // The click returns only when the run has ended, so the results can be read straight away.
    window->BitBtn1->click();
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("9"));
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job"));
    EXPECT_EQ(app.run.trialBlock, 9);
}

// Another experiment's faults are its settings' doing: the box says where to
// read about them rather than the default experiment's rate.
TEST(WindowExperiment, AFaultOfAnotherExperimentPointsToWhyRunsStop) {
    AppState app;
    app.firstSeed = 1;
    // Rates this large drive the arithmetic to overflow, which stops the run with a fault.
    app.experiment.parameters.model.learningRate = 40.0;
    app.experiment.parameters.model.activationRate = 1.9;
    const auto window = OpenWindow(app);
    // The click opens a message box, so it is made inside MessageBoxText, which hands back the
    // box's text.
    const QString message = MessageBoxText([&window] { window->BitBtn1->click(); });
    // The first line is checked by its start and its end only, leaving the block number between
    // them open.
    const QString line = message.section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Floating point overflow in block ")))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" (seed 1)"))) << line.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("docs/model.md#runs-that-stop")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("1 run in 100")));
    // The memo gets just the first line of the box, without the pointer to the documentation.
    EXPECT_EQ(window->Memo1->toPlainText(), line);
}

TEST(WindowExperiment, APreparationThatFindsNoNetworkIsReportedAndTheWindowGoesOn) {
    AppState app;
    app.firstSeed = 1;
    // A network is accepted when the target's score is below the threshold. None of the 5 draws
    // gets below -50, so the preparation gives up after the fifth and no run begins, which is why
    // the memo stays empty.
    app.experiment.parameters.schedule.preparationThreshold = -50.0;
    app.experiment.parameters.schedule.maxAttempts = 5;
    const auto window = OpenWindow(app);
    const QString message = MessageBoxText([&window] { window->BitBtn1->click(); });
    EXPECT_EQ(message, QStringLiteral("No network met the preparation threshold: the target's "
                                      "score was not below -50 in any of 5 networks drawn."));
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());

    // Putting the default schedule back in the same AppState is enough for the next click to
    // complete: the window reads the settings at each start, and the failed preparation leaves
    // nothing behind that blocks a new one.
    app.experiment.parameters.schedule = ScheduleParameters{};
    window->BitBtn1->click();
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Normal End of Job"));
}

}  // namespace
}  // namespace kelvane
