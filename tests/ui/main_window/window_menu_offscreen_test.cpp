// The window's menu and the inspector without a screen: the decorative
// picture's exact place, experiments opened or dropped, the saved run data
// against the batch tool's rows, and what the inspector recomputes.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <bit>
#include <set>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "model/accessibility_score.h"
#include "results/run_record.h"
#include "results/run_rows.h"
#include "tests/support/default_parameters.h"
#include "tests/support/message_box_text.h"
#include "ui/artwork/artwork.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/run_data_file.h"
#include "ui/main_window/run_manifest.h"
#include "ui/main_window/window_menu.h"

namespace kelvane {
namespace {

using testing::MessageBoxText;

class WindowMenuOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TForm1>(app);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString writeFile(const QString& name, const QByteArray& text) {
        QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    QTemporaryDir folder;
    AppState app;
    std::unique_ptr<TForm1> window;
};

TEST_F(WindowMenuOffscreenTest, TheDecorativePictureSitsHalfTheSizeDifferenceTruncatedOff) {
    // 209 x 137 control, 240 x 180 picture: (-15, -21), where centring that
    // rounds down would put it at (-16, -22).
    const QImage picture = DecorativePicture().convertToFormat(QImage::Format_RGB32);
    const QImage shown = window->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(209, 137));
    EXPECT_EQ(shown, picture.copy(15, 21, 209, 137));
}

TEST_F(WindowMenuOffscreenTest, ABadExperimentShowsTheBatchToolsMessageAndKeepsTheExperiment) {
    const QString bad = writeFile(QStringLiteral("bad.toml"), "[settling]\ncycles = -3\n");
    QString expected;
    try {
        LoadExperiment(bad.toStdString());
    } catch (const ExperimentError& error) {
        expected = QString::fromUtf8(error.what());
    }
    ASSERT_FALSE(expected.isEmpty());
    const Experiment before = app.experiment;
    EXPECT_EQ(MessageBoxText([&] { window->Menu->loadExperiment(bad.toStdString()); }), expected);
    EXPECT_EQ(app.experiment, before);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane"));
}

TEST_F(WindowMenuOffscreenTest, AFileDroppedOnTheWindowOpensItsExperiment) {
    const QString good =
        writeFile(QStringLiteral("fast.toml"), "name = \"Fast\"\n[learning]\nrate = 0.09\n");
    const QImage weightsBefore = window->WeightBox->grab().toImage();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(good)});
    // Drops go to the nearest control that takes them: the window itself.
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane \u2014 Fast"));
    EXPECT_EQ(app.experiment.parameters.model.learningRate, 0.09);
    // A fresh network, as at start-up.
    EXPECT_NE(window->WeightBox->grab().toImage(), weightsBefore);
}

// A manifest holds the experiment it ran: opening it opens that experiment.
TEST_F(WindowMenuOffscreenTest, AManifestOpensTheExperimentItRan) {
    Experiment fast;
    fast.name = "Fast";
    fast.parameters.model.learningRate = 0.09;
    fast.parameters.schedule.blocks = 40;
    fast.parameters.schedule.targetBlocks = {{10, 12}};
    fast.parameters.schedule.chartFrom = 5;
    // The manifest records the data file's SHA-256, so the file must be there.
    const std::filesystem::path data =
        writeFile(QStringLiteral("run.csv"), "run,seed,attempts,block,score,status\n")
            .toStdString();
    WriteRunManifest(data, fast, 12);
    EXPECT_EQ(MessageBoxText([&] { window->Menu->loadExperiment(RunManifestPath(data)); }),
              QString());
    EXPECT_EQ(app.experiment, fast);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane — Fast"));
}

// The saved rows are the batch tool's for the same seed, for a run that
// completes and for one that a fault stops in block 1.
TEST_F(WindowMenuOffscreenTest, RunDataIsTheBatchsRowsForCompletedAndFaultedRuns) {
    for (const std::uint32_t seed : {1u, 367u}) {
        // A fault's box is dismissed as it appears.
        MessageBoxText([&] { window->StartWithSeed(seed); });
        std::string expected = RunRowsHeader({});
        AppendRunRows(expected, RecordRun(1, seed, kDefaultRun));
        ASSERT_TRUE(window->lastRun());
        EXPECT_EQ(RunRowsText(window->lastRun()->course.outcome), expected) << "seed " << seed;
    }
    // The faulted run is the last run; the inspector keeps the completed one.
    EXPECT_EQ(window->lastRun()->course.outcome.seed, 367u);
    EXPECT_EQ(window->lastCompletedRun()->course.outcome.seed, 1u);
}

TEST_F(WindowMenuOffscreenTest, EntriesHaveDistinctShortcutsAndWaitForARun) {
    const QList<QAction*> entries = {window->Menu->openExperiment, window->Menu->saveChart,
                                     window->Menu->saveRunData,    window->Menu->copySeed,
                                     window->Menu->runSeed,        window->Menu->inspectRun,
                                     window->Menu->stopRun,        window->Menu->resumeRun};
    std::set<QString> shortcuts;
    std::set<QChar> mnemonics;
    for (QAction* entry : entries) {
        EXPECT_FALSE(entry->shortcut().isEmpty()) << entry->text().toStdString();
        shortcuts.insert(entry->shortcut().toString());
        const qsizetype amp = entry->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << entry->text().toStdString();
        mnemonics.insert(entry->text().at(amp + 1).toLower());
    }
    EXPECT_EQ(shortcuts.size(), static_cast<std::size_t>(entries.size()));
    EXPECT_EQ(mnemonics.size(), static_cast<std::size_t>(entries.size()));

    EXPECT_FALSE(window->Menu->saveRunData->isEnabled());
    EXPECT_FALSE(window->Menu->copySeed->isEnabled());
    EXPECT_FALSE(window->Menu->inspectRun->isEnabled());
    window->StartWithSeed(12);
    EXPECT_TRUE(window->Menu->saveRunData->isEnabled());
    EXPECT_TRUE(window->Menu->inspectRun->isEnabled());
    window->Menu->copySeed->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
}

// The network kept after each block is the one that block was scored on.
TEST_F(WindowMenuOffscreenTest, EveryKeptBlockGivesBackItsScoreToTheBit) {
    window->StartWithSeed(4);
    const RunOutcome& course = window->lastCompletedRun()->course.outcome;
    ASSERT_EQ(course.blocksDone(), 57);
    for (int block = 0; block <= 57; ++block) {
        NetworkState net;
        net.TargetPattern = course.target;
        net.Weights = course.networks[static_cast<std::size_t>(block)].weights;
        const double z = CompleteBlankedUnits(net, 5).score;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(z),
                  std::bit_cast<std::uint64_t>(course.scores[static_cast<std::size_t>(block)]))
            << "block " << block;
    }
}

}  // namespace
}  // namespace kelvane
