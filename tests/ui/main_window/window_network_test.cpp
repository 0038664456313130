// The window's network files without a screen: a network saved after a run is
// that run's, to the random stream; an opened network is what the next Start
// begins from; a bad file is refused in a box and changes nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "experiment/experiment_file.h"
#include "network_file/network_file.h"
#include "run/run_recorder.h"
#include "run/run_resume.h"
#include "run/run_schedule.h"
#include "tests/support/message_box_text.h"
#include "tests/support/same_bits.h"
#include "ui/inspector/accessibility_view.h"
#include "ui/inspector/block_view.h"
#include "ui/inspector/inspector_window.h"
#include "ui/inspector/settling_view.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/run_data_file.h"
#include "ui/main_window/run_manifest.h"
#include "ui/main_window/window_menu.h"

namespace kelvane {
namespace {

using testing::MessageBoxText;

// A run made by the engine alone, as the window makes it, and what it leaves.
struct EngineRun {
    RunOutcome outcome;
    RunState state;
    RandomSource random;
};

std::unique_ptr<EngineRun> RunEngine(const RunParameters& params, std::uint32_t seed,
                                     const SavedNetwork* from = nullptr) {
    auto run = std::make_unique<EngineRun>();
    RunRecorder recorder(run->outcome, seed, params.schedule.blocks, KeptNetworks::none);
    if (from == nullptr) {
        RunToEnd(run->state, params, run->random, seed, recorder);
    } else {
        LoadNetworkInto(*from, run->state);
        StartFromToEnd(run->state, params, run->random, seed, from->LatestScores(), recorder);
    }
    return run;
}

// The network an engine run of `experiment` leaves after its last block.
SavedNetwork TrainedNetwork(const Experiment& experiment, std::uint32_t seed) {
    const auto run = RunEngine(experiment.parameters, seed);
    const RunOutcome& outcome = run->outcome;
    const ChartHistory chart{outcome.blockScores(outcome.scoredBlocks - 2).front(),
                             outcome.blockScores(outcome.scoredBlocks - 1).front()};
    return SaveNetwork(run->state, run->random, chart, ExperimentToToml(experiment), "test", seed,
                       outcome.attempts, outcome.scoredBlocks - 1, true, outcome.scores);
}

class WindowNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TForm1>(app);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::filesystem::path path(const QString& name) const {
        return folder.filePath(name).toStdString();
    }
    // The inspector the menu's Inspect run opened; null if none is open.
    static InspectorWindow* OpenedInspector() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<InspectorWindow*>(widget))
                return found;
        return nullptr;
    }

    QTemporaryDir folder;
    AppState app;
    std::unique_ptr<TForm1> window;
};

TEST_F(WindowNetworkTest, ANetworkIsSavedOnlyOnceARunHasAcceptedOne) {
    EXPECT_FALSE(window->Menu->saveNetwork->isEnabled());
    EXPECT_TRUE(window->Menu->openNetwork->isEnabled());
    app.firstSeed = 2;
    window->BitBtn1->click();
    EXPECT_TRUE(window->Menu->saveNetwork->isEnabled());
    // A fresh experiment draws a fresh network, which no run has accepted.
    const std::filesystem::path plain = path(QStringLiteral("plain.toml"));
    QFile file(QString::fromStdString(plain.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# the default experiment\n");
    file.close();
    window->Menu->loadExperiment(plain);
    EXPECT_FALSE(window->Menu->saveNetwork->isEnabled());
}

// The saved file holds the network, the scores and the random stream exactly as
// the same run made by the engine alone leaves them, so it continues to the same bits.
TEST_F(WindowNetworkTest, TheNetworkSavedAfterARunIsThatRunsToTheRandomStream) {
    app.firstSeed = 5;
    window->BitBtn1->click();
    const std::filesystem::path file = path(QStringLiteral("after-run.h5"));
    window->Menu->storeNetwork(file);
    const SavedNetwork saved = LoadNetworkFile(file);

    const auto engine = RunEngine(Experiment{}.parameters, 5);
    EXPECT_EQ(saved.weights, engine->state.network.Weights);
    EXPECT_EQ(saved.activation, engine->state.network.Activation);
    EXPECT_EQ(saved.randomStream, engine->random.save());
    EXPECT_EQ(saved.scores, engine->outcome.scores);
    EXPECT_EQ(saved.seed, 5u);
    EXPECT_EQ(saved.attempts, engine->outcome.attempts);
    EXPECT_EQ(saved.block, 57);
    EXPECT_TRUE(saved.complete);
    EXPECT_EQ(saved.chart.CurrentScore, engine->outcome.blockScores(57).front());
    EXPECT_EQ(saved.chart.PreviousScore, engine->outcome.blockScores(56).front());
    EXPECT_EQ(ParseExperiment(saved.experimentToml, "saved", {}), Experiment{});
    // The window's record of the run agrees with its file.
    EXPECT_EQ(saved.weights, window->lastRun()->course.outcome.networks.back().weights);
}

QByteArray Bytes(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
}

// The inspector's block: the network the run had after it, with the random
// stream as it stood there, so the run continued from the file ends as the
// window's run did.
TEST_F(WindowNetworkTest, TheNetworkOfAnInspectedBlockContinuesToTheWholeRun) {
    app.firstSeed = 6;
    window->BitBtn1->click();
    const RunOutcome& whole = window->lastRun()->course.outcome;
    for (const int block : {0, 30, 57}) {
        const std::filesystem::path file = path(QStringLiteral("block-%1.h5").arg(block));
        window->Menu->storeBlockNetwork(block, file);
        const SavedNetwork saved = LoadNetworkFile(file);
        EXPECT_EQ(saved.block, block);
        EXPECT_EQ(saved.weights, whole.networks[static_cast<std::size_t>(block)].weights) << block;
        RunOutcome resumed;
        RunState state;
        RandomSource random;
        RunRecorder recorder(resumed, saved.seed, 57, KeptNetworks::none);
        LoadNetworkInto(saved, state);
        random.restore(saved.randomStream);
        ResumeToEnd(state, Experiment{}.parameters, random, ResumePointOf(saved), recorder);
        EXPECT_EQ(resumed.scores, whole.scores) << block;
    }
    // The last block's file is the one Save network writes after the run.
    const std::filesystem::path asItStands = path(QStringLiteral("as-it-stands.h5"));
    window->Menu->storeNetwork(asItStands);
    EXPECT_EQ(Bytes(asItStands), Bytes(path(QStringLiteral("block-57.h5"))));

    // The inspector offers it beside its slider.
    window->Menu->inspectRun->trigger();
    InspectorWindow* inspector = OpenedInspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->SaveNetwork->isVisible());
}

TEST_F(WindowNetworkTest, AStartFromAnOpenedNetworkBeginsWithItsScoresAndNoPreparation) {
    const SavedNetwork trained = TrainedNetwork(Experiment{}, 5);
    const std::filesystem::path file = path(QStringLiteral("trained.h5"));
    ASSERT_EQ(SaveNetworkFile(file, trained), "");
    window->Menu->loadNetwork(file);
    ASSERT_TRUE(window->openedNetwork());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane \u2014 from trained.h5"));
    EXPECT_EQ(app.run.network.Weights, trained.weights);
    EXPECT_TRUE(window->Menu->saveNetwork->isEnabled());

    app.firstSeed = 9;
    window->BitBtn1->click();
    const RunOutcome& outcome = window->lastRun()->course.outcome;
    ASSERT_TRUE(outcome.completed());
    EXPECT_EQ(outcome.attempts, 0);
    EXPECT_EQ(outcome.blockScores(0)[0], trained.LatestScores()[0]);
    EXPECT_EQ(outcome.scores, RunEngine(Experiment{}.parameters, 9, &trained)->outcome.scores);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane \u2014 from trained.h5"));
    // Its scores are saved, but no manifest, which would repeat a prepared run.
    const std::filesystem::path data = path(QStringLiteral("from-network.csv"));
    SaveRunData(data, *window->lastRun());
    EXPECT_TRUE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(RunManifestPath(data)));

    // Every Start begins from the file until another experiment is opened.
    window->BitBtn1->click();
    EXPECT_EQ(window->lastRun()->course.outcome.blockScores(0)[0], trained.LatestScores()[0]);
    window->OpenExperiment(Experiment{});
    EXPECT_FALSE(window->openedNetwork());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane"));
}

// The inspector settles a run from an opened network from that network, not
// from one a preparation with the run's seed would draw: block 1 begins on the
// file's activations, and a block's last presentation ends on the activations
// the run kept after that block.
TEST_F(WindowNetworkTest, TheInspectorSettlesARunFromAnOpenedNetworkFromThatNetwork) {
    const SavedNetwork trained = TrainedNetwork(Experiment{}, 5);
    const std::filesystem::path file = path(QStringLiteral("trained.h5"));
    ASSERT_EQ(SaveNetworkFile(file, trained), "");
    window->Menu->loadNetwork(file);
    app.firstSeed = 9;
    window->BitBtn1->click();
    const RunCourse& course = window->lastRun()->course;
    ASSERT_TRUE(course.outcome.completed());

    window->Menu->inspectRun->trigger();
    InspectorWindow* inspector = OpenedInspector();
    ASSERT_NE(inspector, nullptr);
    SettlingView& settling = *inspector->Settling;
    // Its block 0 is the opened network, which no preparation accepted.
    inspector->BlockSlider->setValue(0);
    EXPECT_FALSE(settling.replay());
    EXPECT_TRUE(settling.Status->text().startsWith(
        QStringLiteral("Block 0 is the network the run started from")))
        << settling.Status->text().toStdString();
    // So do the other tabs.
    EXPECT_EQ(inspector->Network->Activation->accessibleName(),
              QStringLiteral("Activations of the network the run started from"));
    EXPECT_TRUE(inspector->Accessibility->Result->text().startsWith(
        QStringLiteral("Of the network the run started from: r = ")))
        << inspector->Accessibility->Result->text().toStdString();

    inspector->BlockSlider->setValue(1);
    settling.Presentation->setValue(1);
    ASSERT_TRUE(settling.replay());
    EXPECT_TRUE(testing::SameBits(settling.replay()->cycles.front(), trained.activation));
    EXPECT_TRUE(
        settling.Status->text().contains(QStringLiteral("the network the run started from")))
        << settling.Status->text().toStdString();

    const int last = course.parameters.schedule.presentations;
    for (const int block : {1, 27, 57}) {
        SCOPED_TRACE(block);
        inspector->BlockSlider->setValue(block);
        settling.Presentation->setValue(last);
        ASSERT_TRUE(settling.replay());
        EXPECT_TRUE(
            testing::SameBits(settling.replay()->cycles.back(),
                              course.outcome.networks[static_cast<std::size_t>(block)].activation));
    }
}

// A network whose units the window's experiment does not have comes with the
// experiment it was run under.
TEST_F(WindowNetworkTest, ANetworkOfOtherUnitsBringsItsOwnExperiment) {
    Experiment small;
    small.name = "Small";
    small.parameters.model.units = 12;
    small.parameters.schedule.blocks = 4;
    small.parameters.schedule.targetBlocks = {{2, 3}};
    small.parameters.schedule.chartFrom = 2;
    const std::filesystem::path file = path(QStringLiteral("small.h5"));
    ASSERT_EQ(SaveNetworkFile(file, TrainedNetwork(small, 3)), "");
    EXPECT_EQ(MessageBoxText([&] { window->Menu->loadNetwork(file); }), QString());
    EXPECT_EQ(app.experiment.parameters.model.units, 12);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane \u2014 Small \u2014 from small.h5"));
    app.firstSeed = 1;
    window->BitBtn1->click();
    EXPECT_TRUE(window->lastRun()->course.outcome.completed());
}

TEST_F(WindowNetworkTest, ABadFileShowsTheBatchToolsLineAndChangesNothing) {
    const SavedNetwork trained = TrainedNetwork(Experiment{}, 5);
    const std::string good = NetworkFileBytes(trained);
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;  // none: nothing is written
        bool folder = false;
    };
    const Case cases[] = {
        {"not HDF5", QStringLiteral("text.h5"), QByteArray("weights = 1\n")},
        {"truncated", QStringLiteral("cut.h5"),
         QByteArray(good.data(), static_cast<qsizetype>(good.size() / 2))},
        {"missing", QStringLiteral("missing.h5"), QByteArray()},
        {"a folder", QStringLiteral("folder.h5"), QByteArray(), true},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = path(c.name);
        if (c.folder) {
            std::filesystem::create_directory(file);
        } else if (!c.bytes.isEmpty()) {
            QFile out(QString::fromStdString(file.string()));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        QString expected;
        try {
            LoadNetworkFile(file);
        } catch (const NetworkFileError& error) {
            expected = QString::fromUtf8(error.what());
        }
        ASSERT_FALSE(expected.isEmpty()) << c.what;
        EXPECT_EQ(MessageBoxText([&] { window->Menu->loadNetwork(file); }), expected) << c.what;
        EXPECT_FALSE(window->openedNetwork()) << c.what;
        EXPECT_EQ(app.experiment, Experiment{}) << c.what;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane")) << c.what;
    }
}

// A save that fails leaves the good file of that name as it was.
TEST_F(WindowNetworkTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
    app.firstSeed = 4;
    window->BitBtn1->click();
    const std::filesystem::path folderAsFile = path(QStringLiteral("taken"));
    std::filesystem::create_directory(folderAsFile);
    const QString message = MessageBoxText([&] { window->Menu->storeNetwork(folderAsFile); });
    EXPECT_TRUE(message.startsWith(QString::fromStdString(folderAsFile.string() + ": ")))
        << message.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(folderAsFile));
}

}  // namespace
}  // namespace kelvane
