// A long run stopped in the window, saved and resumed: wherever it stops, the
// run resumed from its file in another window, or in the same window without a
// file, ends with every bit of the run made in one piece, and saves the same
// run data. Stop run and Resume run are offered only when they apply.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "network_file/network_file.h"
#include "run/run_ending.h"
#include "tests/support/batch_tools_network.h"
#include "tests/support/same_bits.h"
#include "tests/support/small_experiments.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/run_data_file.h"
#include "ui/main_window/run_manifest.h"
#include "ui/main_window/window_menu.h"

namespace kelvane {
namespace {

using testing::SameBits;
using testing::ShortExperiment;

// Every stored double of the weights, the padding of the rows included.
bool SameBits(const UnitMatrix& a, const UnitMatrix& b) {
    const auto values = [](const UnitMatrix& m) {
        return std::span<const double>(m.data(), m.size() * static_cast<std::size_t>(m.stride()));
    };
    return a.units() == b.units() && SameBits(values(a), values(b));
}

QByteArray Bytes(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    return in.readAll();
}

// A window whose every run is long, so that it can be stopped.
struct LongRunWindow {
    explicit LongRunWindow(const Experiment& experiment) {
        app.experiment = experiment;
        app.longRunWork = 0;
        window = std::make_unique<TForm1>(app);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Starts a run with `seed` and asks Stop run while block `block` runs: the
    // progress shown in the caption is the moment the block begins.
    void startAndStopIn(std::uint32_t seed, int block) {
        const QString during = QStringLiteral(" block %1 of ").arg(block);
        QObject::connect(window.get(), &QWidget::windowTitleChanged, window.get(),
                         [this, during](const QString& title) {
                             if (!title.contains(during))
                                 return;
                             stopOfferedDuringRun = window->Menu->stopRun->isEnabled();
                             resumeOfferedDuringRun = window->Menu->resumeRun->isEnabled();
                             window->Menu->stopRun->trigger();
                         });
        window->StartWithSeed(seed);
        QObject::disconnect(window.get(), &QWidget::windowTitleChanged, window.get(), nullptr);
    }

    AppState app;
    std::unique_ptr<TForm1> window;
    bool stopOfferedDuringRun = false;
    bool resumeOfferedDuringRun = true;
};

// What a run leaves that must match to the bit.
struct RunEnd {
    RunOutcome outcome;
    UnitMatrix weights{0};
    UnitValues activation{0};
    QImage chart;
    QByteArray runData;
};

RunEnd EndOf(const TForm1& window, const AppState& app, const std::filesystem::path& dataFile) {
    RunEnd end;
    end.outcome = window.lastRun()->course.outcome;
    end.weights = app.run.network.Weights;
    end.activation = app.run.network.Activation;
    end.chart = window.chartPicture();
    SaveRunData(dataFile, *window.lastRun());
    end.runData = Bytes(dataFile);
    return end;
}

void ExpectSameRun(const RunEnd& resumed, const RunEnd& whole) {
    EXPECT_TRUE(resumed.outcome.completed());
    EXPECT_EQ(resumed.outcome.seed, whole.outcome.seed);
    EXPECT_EQ(resumed.outcome.attempts, whole.outcome.attempts);
    EXPECT_EQ(resumed.outcome.scoredBlocks, whole.outcome.scoredBlocks);
    EXPECT_TRUE(SameBits(resumed.outcome.scores, whole.outcome.scores));
    EXPECT_TRUE(SameBits(resumed.weights, whole.weights));
    EXPECT_TRUE(SameBits(resumed.activation, whole.activation));
    EXPECT_EQ(resumed.chart, whole.chart);
    EXPECT_EQ(resumed.runData, whole.runData);
}

class WindowResumeTest : public ::testing::Test {
protected:
    std::filesystem::path path(const QString& name) const {
        return folder.filePath(name).toStdString();
    }
    // The run made in one piece, in a window of its own.
    RunEnd WholeRun(const Experiment& experiment, std::uint32_t seed) {
        LongRunWindow whole(experiment);
        whole.window->StartWithSeed(seed);
        return EndOf(*whole.window, whole.app, path(QStringLiteral("whole-%1.csv").arg(seed)));
    }

    QTemporaryDir folder;
};

TEST_F(WindowResumeTest, AStoppedRunSavedAndResumedInAnotherWindowIsTheWholeRun) {
    for (const testing::StopPoint& point : testing::StopPoints()) {
        SCOPED_TRACE(point.what);
        const Experiment experiment = point.experiment();
        const int blocks = experiment.parameters.schedule.totalBlocks();
        const RunEnd whole = WholeRun(experiment, point.seed);

        const std::filesystem::path file = path(QStringLiteral("stopped-%1.h5").arg(point.seed));
        {
            LongRunWindow first(experiment);
            first.startAndStopIn(point.seed, point.block);
            EXPECT_TRUE(first.stopOfferedDuringRun);
            EXPECT_FALSE(first.resumeOfferedDuringRun);
            // Kept as it stood after the block in progress.
            const RunOutcome& stopped = first.window->lastRun()->course.outcome;
            EXPECT_TRUE(stopped.stopped);
            ASSERT_EQ(stopped.scoredBlocks, point.block + 1);
            EXPECT_TRUE(SameBits(stopped.scores,
                                 std::span(whole.outcome.scores).first(stopped.scores.size())));
            const QString where =
                QStringLiteral("stopped at block %1 of %2").arg(point.block).arg(blocks);
            EXPECT_EQ(first.window->windowTitle(),
                      WindowCaption(experiment) + QStringLiteral(" \u2014 ") + where);
            EXPECT_TRUE(
                first.window->Memo1->toPlainText().endsWith(QStringLiteral("Run ") + where));
            EXPECT_EQ(first.window->Edit2->text(), QString::number(point.block));
            EXPECT_TRUE(first.window->BitBtn1->isEnabled());
            // Its scores so far are saved as a stopped run's, with no manifest
            // (the seed repeats the whole run, not this one), and
            const std::filesystem::path data =
                path(QStringLiteral("stopped-%1.csv").arg(point.seed));
            SaveRunData(data, *first.window->lastRun());
            // the rows of the blocks so far are the whole run's first rows.
            QByteArray rows = Bytes(data);
            EXPECT_TRUE(rows.endsWith(",stopped\n")) << rows.toStdString();
            rows.truncate(rows.lastIndexOf('\n', rows.size() - 2) + 1);
            EXPECT_TRUE(whole.runData.startsWith(rows)) << rows.toStdString();
            EXPECT_FALSE(std::filesystem::exists(RunManifestPath(data)));
            first.window->Menu->storeNetwork(file);
        }
        // The file is the one the batch tool saves after that block of that run.
        SavedNetwork saved = LoadNetworkFile(file);
        EXPECT_EQ(saved.block, point.block);
        EXPECT_FALSE(saved.complete);
        SavedNetwork batchTools = testing::BatchToolsNetwork(experiment, point.seed, point.block);
        batchTools.programVersion = saved.programVersion;
        EXPECT_EQ(saved, batchTools);

        LongRunWindow second(Experiment{});
        second.window->Menu->loadNetwork(file);
        ASSERT_TRUE(second.window->Menu->resumeRun->isEnabled());
        QString captionWhileResuming;
        QObject::connect(second.window.get(), &QWidget::windowTitleChanged, second.window.get(),
                         [&](const QString& title) {
                             if (captionWhileResuming.isEmpty() && second.window->Running())
                                 captionWhileResuming = title;
                         });
        second.window->Menu->resumeRun->trigger();
        EXPECT_TRUE(captionWhileResuming.contains(QStringLiteral("resuming")))
            << captionWhileResuming.toStdString();
        EXPECT_EQ(second.app.experiment, experiment);
        ExpectSameRun(EndOf(*second.window, second.app,
                            path(QStringLiteral("resumed-%1.csv").arg(point.seed))),
                      whole);
        // Not repeatable from its seed alone when the file's run began from
        // another network: no manifest beside the data.
        EXPECT_FALSE(std::filesystem::exists(
            RunManifestPath(path(QStringLiteral("resumed-%1.csv").arg(point.seed)))));
        EXPECT_FALSE(second.window->Menu->resumeRun->isEnabled());
    }
}

TEST_F(WindowResumeTest, AStoppedRunResumedInTheSameWindowIsTheWholeRunWithItsRecord) {
    for (const testing::StopPoint& point : testing::StopPoints()) {
        SCOPED_TRACE(point.what);
        const Experiment experiment = point.experiment();
        const RunEnd whole = WholeRun(experiment, point.seed);

        LongRunWindow window(experiment);
        window.startAndStopIn(point.seed, point.block);
        ASSERT_TRUE(window.window->lastRun()->course.outcome.stopped);
        // Resume run is Ctrl+Shift+R.
        window.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.window.get()));
        QTest::keyClick(window.window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        const RunEnd resumed =
            EndOf(*window.window, window.app, path(QStringLiteral("same-%1.csv").arg(point.seed)));
        ExpectSameRun(resumed, whole);
        // Every block's network is there, the stopped run's before the stop.
        ASSERT_EQ(resumed.outcome.networks.size(), whole.outcome.networks.size());
        for (std::size_t b = 0; b < whole.outcome.networks.size(); ++b) {
            EXPECT_TRUE(SameBits(resumed.outcome.networks[b].activation,
                                 whole.outcome.networks[b].activation))
                << "block " << b;
            EXPECT_TRUE(
                SameBits(resumed.outcome.networks[b].weights, whole.outcome.networks[b].weights))
                << "block " << b;
        }
        EXPECT_EQ(window.window->lastCompletedRun(), window.window->lastRun());
        EXPECT_TRUE(window.window->Menu->inspectRun->isEnabled());
        EXPECT_EQ(window.window->windowTitle(), WindowCaption(experiment));
        // A prepared run, repeatable from its seed, as the whole run's data is.
        EXPECT_TRUE(std::filesystem::exists(
            RunManifestPath(path(QStringLiteral("same-%1.csv").arg(point.seed)))));
    }
}

// A run stopped twice goes on from its second stop to the same bits; both stops
// come just before a block that draws its target presentations.
TEST_F(WindowResumeTest, AResumedRunCanBeStoppedAndResumedAgain) {
    const Experiment experiment = ShortExperiment();
    const RunEnd whole = WholeRun(experiment, 30);
    LongRunWindow window(experiment);
    window.startAndStopIn(30, 5);
    QObject::connect(window.window.get(), &QWidget::windowTitleChanged, window.window.get(),
                     [&](const QString& title) {
                         // Stop run is Esc.
                         if (title.contains(QStringLiteral("resuming, block 7 of")))
                             QTest::keyClick(window.window->Edit2, Qt::Key_Escape);
                     });
    window.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window.get()));
    window.window->ResumeRun();
    ASSERT_EQ(window.window->lastRun()->course.outcome.scoredBlocks, 8);
    EXPECT_TRUE(window.window->Menu->resumeRun->isEnabled());
    window.window->ResumeRun();
    ExpectSameRun(EndOf(*window.window, window.app, path(QStringLiteral("twice.csv"))), whole);
}

TEST_F(WindowResumeTest, StopAndResumeAreOfferedOnlyWhenTheyApply) {
    const Experiment experiment = ShortExperiment();
    LongRunWindow window(experiment);
    WindowMenu& menu = *window.window->Menu;
    const auto offered = [&] {
        return std::pair{menu.stopRun->isEnabled(), menu.resumeRun->isEnabled()};
    };
    using Offered = std::pair<bool, bool>;
    EXPECT_EQ(offered(), (Offered{false, false})) << "before any run";

    // A quick run is never stopped: it holds the window until it ends.
    window.app.longRunWork = 1e18;
    std::optional<Offered> duringQuickRun;
    QObject::connect(window.window.get(), &TForm1::runStarted, window.window.get(),
                     [&] { duringQuickRun = offered(); });
    window.window->StartWithSeed(3);
    QObject::disconnect(window.window.get(), &TForm1::runStarted, window.window.get(), nullptr);
    EXPECT_EQ(duringQuickRun, (Offered{false, false})) << "during a quick run";
    EXPECT_EQ(offered(), (Offered{false, false})) << "after a completed run";
    const std::filesystem::path complete = path(QStringLiteral("complete.h5"));
    menu.storeNetwork(complete);

    window.app.longRunWork = 0;
    window.startAndStopIn(4, 2);
    EXPECT_TRUE(window.stopOfferedDuringRun);
    EXPECT_FALSE(window.resumeOfferedDuringRun);
    EXPECT_EQ(offered(), (Offered{false, true})) << "after a stop";
    const std::filesystem::path incomplete = path(QStringLiteral("incomplete.h5"));
    menu.storeNetwork(incomplete);

    // Start after a stop makes a new run; the stopped one is no longer the network.
    window.window->BitBtn1->click();
    EXPECT_EQ(offered(), (Offered{false, false})) << "after a new run";
    menu.loadNetwork(incomplete);
    EXPECT_EQ(offered(), (Offered{false, true})) << "an incomplete run opened";
    menu.loadNetwork(complete);
    EXPECT_EQ(offered(), (Offered{false, false})) << "a complete run opened";
    // Opened as `kelvane --network FILE` opens it, without the menu: the
    // entries follow all the same.
    EXPECT_EQ(window.window->OpenNetwork(LoadNetworkFile(incomplete),
                                         QString::fromStdString(incomplete.string())),
              "");
    EXPECT_EQ(offered(), (Offered{false, true})) << "an incomplete run opened by name";
    EXPECT_TRUE(menu.saveNetwork->isEnabled());
    window.window->OpenExperiment(experiment);
    EXPECT_EQ(offered(), (Offered{false, false})) << "an experiment opened";

    // Triggered when they do not apply, they do nothing.
    menu.stopRun->setEnabled(true);
    menu.resumeRun->setEnabled(true);
    menu.stopRun->trigger();
    menu.resumeRun->trigger();
    EXPECT_FALSE(window.window->Running());
    EXPECT_EQ(window.window->lastRun()->course.outcome.seed, 5u);
}

// A run stopped with End is not kept: the window closes under it.
TEST_F(WindowResumeTest, EndDuringARunStoppedAtABlockStillClosesTheWindow) {
    LongRunWindow window(ShortExperiment());
    QObject::connect(window.window.get(), &QWidget::windowTitleChanged, window.window.get(),
                     [&](const QString& title) {
                         if (!title.contains(QStringLiteral(" block 4 of ")))
                             return;
                         window.window->StopRun();
                         window.window->BitBtn2->click();
                     });
    window.window->StartWithSeed(8);
    EXPECT_FALSE(window.window->isVisible());
    EXPECT_FALSE(window.window->Running());
}

}  // namespace
}  // namespace kelvane
