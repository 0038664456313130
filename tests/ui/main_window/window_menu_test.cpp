// The window's context menu, its shortcuts and the inspector, in the real
// window under a private X server: right click and keys as a person gives
// them, files as the program writes them, pixels as they are on the screen.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <bit>
#include <charconv>
#include <cstdint>

#include "tests/support/default_parameters.h"
#include "tests/support/engine_settling.h"
#include "tests/support/x_session.h"
#include "ui/main_window/window_layout.h"

namespace kelvane {
namespace {

using namespace std::chrono_literals;

const QString kProgram = QStringLiteral(KELVANE_PROGRAM);
const QString kBatch = QStringLiteral(KELVANE_BATCH);
const QString kTitle = QStringLiteral("Kelvane");
const QString kInspector = QStringLiteral("Kelvane Inspector");

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitForFile(const QString& path, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!QFile::exists(path)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(100);
    }
    QThread::msleep(200);
    return true;
}

class WindowMenuTest : public testing::XWindowTest {
protected:
    void start(const QStringList& arguments) { XWindowTest::start(kProgram, arguments, kTitle); }
    // Shortcuts belong to the active window. Without a window manager nothing
    // gives the window back its focus when a dialog closes, so a click on the
    // picture, which does nothing else, makes it active, as a person's would.
    bool shortcut(const QString& keysToPress) const {
        return session.clickInWindow(window, layout::kImage1.center()) && keys(keysToPress);
    }
    // Start, and wait until the memo says the run has ended.
    void run() {
        ASSERT_TRUE(session.clickInWindow(window, layout::kBitBtn1.center()));
        const QRect memoLine = layout::kMemo1.adjusted(3, 3, -20, -190).translated(origin);
        const auto done = session.waitForScreen(
            [&](const QImage& shot) {
                int dark = 0;
                for (int y = memoLine.top(); y <= memoLine.bottom(); ++y)
                    for (int x = memoLine.left(); x <= memoLine.right(); ++x)
                        dark += qGray(shot.pixel(x, y)) < 96;
                return dark > 20;
            },
            30s);
        ASSERT_TRUE(done) << "the run did not end";
    }
    // Keys to whichever window has the focus (a menu or a dialog).
    bool keys(const QString& keys) const {
        return session.xdotool(
            {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
    }
    bool type(const QString& text) const {
        return session.xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
    }
    // Fills the open file dialog titled `title` with `path` and accepts it.
    void answerFileDialog(const QString& title, const QString& path) {
        ASSERT_TRUE(session.waitForWindowCount(title, 1, 10s))
            << "no dialog " << title.toStdString();
        ASSERT_TRUE(keys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(type(path));
        ASSERT_TRUE(keys(QStringLiteral("Return")));
        ASSERT_TRUE(session.waitForWindowCount(title, 0, 10s)) << "the dialog stayed";
    }

    QTemporaryDir folder;
};

TEST_F(WindowMenuTest, RightClickSavesTheChartAsItIsOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--seed"), QStringLiteral("1")}));
    run();
    const QString file = folder.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                 QStringLiteral("100"), QStringLiteral("600"),
                                 QStringLiteral("click"), QStringLiteral("3")}));
    QThread::msleep(500);
    // The menu is open: its entry's mnemonic chooses Save chart.
    ASSERT_TRUE(keys(QStringLiteral("s")));
    answerFileDialog(QStringLiteral("Save chart"), file);
    ASSERT_TRUE(WaitForFile(file, 5s));

    const QImage saved = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QImage screen = session.screenshot().copy(layout::kAccessibilityBox.translated(origin));
    ASSERT_EQ(saved.size(), layout::kAccessibilityBox.size());
    int differing = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            differing += (saved.pixel(x, y) & 0xffffffu) != (screen.pixel(x, y) & 0xffffffu);
    EXPECT_EQ(differing, 0) << "pixels of the saved chart that differ from the screen's";
}

TEST_F(WindowMenuTest, SavedRunDataIsTheBatchsRunByteForByte) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--seed"), QStringLiteral("7")}));
    run();
    const QString file = folder.filePath(QStringLiteral("run.csv"));
    // The menu key opens the menu at the focused control; D is Save run data.
    ASSERT_TRUE(session.key(window, QStringLiteral("Menu")));
    QThread::msleep(500);
    ASSERT_TRUE(keys(QStringLiteral("d")));
    answerFileDialog(QStringLiteral("Save run data"), file);
    ASSERT_TRUE(WaitForFile(file, 5s));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("run.manifest.toml"))));

    const QString batchFile = folder.filePath(QStringLiteral("batch.csv"));
    QProcess batch;
    batch.start(kBatch, {QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--runs"),
                         QStringLiteral("1"), QStringLiteral("--quiet"), QStringLiteral("--out"),
                         batchFile});
    ASSERT_TRUE(batch.waitForFinished(30000));
    ASSERT_EQ(batch.exitCode(), 0);
    const QByteArray expected = FileBytes(batchFile);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(FileBytes(file), expected);

    // The manifest beside it lets the batch tool compute the run again and
    // confirm every byte.
    QProcess repeat;
    repeat.start(kBatch, {QStringLiteral("--repeat"),
                          folder.filePath(QStringLiteral("run.manifest.toml")),
                          QStringLiteral("--out-dir"), folder.filePath(QStringLiteral("again"))});
    ASSERT_TRUE(repeat.waitForFinished(30000));
    EXPECT_EQ(repeat.exitCode(), 0) << repeat.readAllStandardError().toStdString();
    EXPECT_EQ(FileBytes(folder.filePath(QStringLiteral("again/run.csv"))), expected);
}

TEST_F(WindowMenuTest, OpenExperimentChangesTheCaptionAndABadFileShowsAnErrorBox) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    const QString good = folder.filePath(QStringLiteral("short.toml"));
    const QString bad = folder.filePath(QStringLiteral("bad.toml"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name = \"Short\"\n[settling]\ncycles = 20\n");
        QFile b(bad);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("name = \"Bad\"\n[schedule]\nblocks = \"many\"\n");
    }
    ASSERT_TRUE(shortcut(QStringLiteral("ctrl+o")));
    answerFileDialog(QStringLiteral("Open experiment"), good);
    // The search takes a pattern of bytes; the dash is three of them.
    const QString caption = QStringLiteral("Kelvane .+ Short");
    ASSERT_TRUE(session.waitForWindowCount(caption, 1, 10s)) << "the caption did not change";

    ASSERT_TRUE(shortcut(QStringLiteral("ctrl+o")));
    answerFileDialog(QStringLiteral("Open experiment"), bad);
    // The error box has the window's caption: two windows of that name.
    ASSERT_TRUE(session.waitForWindowCount(caption, 2, 10s)) << "no error box";
    ASSERT_TRUE(keys(QStringLiteral("Return")));
    EXPECT_TRUE(session.waitForWindowCount(caption, 1, 10s)) << "the window lost its experiment";
}

// Reads the settling table the inspector saved: row c, the activations after c cycles.
std::vector<UnitValues> ReadSettlingTable(const QByteArray& text) {
    std::vector<UnitValues> rows;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QList<QByteArray> fields = lines[n].split(',');
        if (fields.size() < kDefaultUnits + 1)
            continue;
        UnitValues row{};
        for (int k = 0; k < kDefaultUnits; ++k) {
            const QByteArray& f = fields[k + 1];
            std::from_chars(f.constData(), f.constData() + f.size(), row[k]);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(WindowMenuTest, InspectorSliderChangesThePicturesAndItsSettlingIsTheEnginesToTheBit) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--seed"), QStringLiteral("3")}));
    run();
    ASSERT_TRUE(shortcut(QStringLiteral("ctrl+i")));
    ASSERT_TRUE(session.waitForWindowCount(kInspector, 1, 10s)) << "no inspector";
    const QString inspector = *session.findWindow(kInspector);
    QThread::msleep(500);
    const QRect pictures = QRect(session.windowOrigin(inspector), QSize(900, 400));
    const QImage atLastBlock = session.screenshot().copy(pictures);

    // The slider has the focus: one block back. A click on the empty part of
    // the view gives the window the keyboard.
    ASSERT_TRUE(session.clickInWindow(inspector, QPoint(500, 600)));
    ASSERT_TRUE(keys(QStringLiteral("Left")));
    const auto changed = session.waitForScreen(
        [&](const QImage& shot) { return shot.copy(pictures) != atLastBlock; }, 10s);
    ASSERT_TRUE(changed) << "the slider did not change the pictures";

    // Block 56, presentation 3 in the settling view, then its data.
    ASSERT_TRUE(keys(QStringLiteral("alt+s")));
    ASSERT_TRUE(keys(QStringLiteral("alt+e")));
    ASSERT_TRUE(keys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(type(QStringLiteral("3")));
    ASSERT_TRUE(keys(QStringLiteral("Tab")));
    ASSERT_TRUE(keys(QStringLiteral("alt+d")));
    const QString file = folder.filePath(QStringLiteral("settling.csv"));
    answerFileDialog(QStringLiteral("Save data"), file);
    ASSERT_TRUE(WaitForFile(file, 5s));

    const std::vector<UnitValues> saved = ReadSettlingTable(FileBytes(file));
    const std::vector<UnitValues> engine = testing::EngineSettling(kDefaultRun, 3, 56, 3);
    ASSERT_EQ(saved.size(), engine.size());
    for (std::size_t c = 0; c < engine.size(); ++c)
        for (int k = 0; k < kDefaultUnits; ++k)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(saved[c][k]),
                      std::bit_cast<std::uint64_t>(engine[c][k]))
                << "cycle " << c << ", unit " << k + 1;
}

TEST_F(WindowMenuTest, RunSeedRunsTheSeedAskedFor) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(shortcut(QStringLiteral("ctrl+r")));
    ASSERT_TRUE(session.waitForWindowCount(QStringLiteral("Run seed"), 1, 10s));
    ASSERT_TRUE(keys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(type(QStringLiteral("7")));
    ASSERT_TRUE(keys(QStringLiteral("Return")));
    ASSERT_TRUE(session.waitForWindowCount(QStringLiteral("Run seed"), 0, 10s));

    // The run it made is seed 7's: its saved data names the seed.
    const QString file = folder.filePath(QStringLiteral("seed.csv"));
    QThread::msleep(1000);
    ASSERT_TRUE(shortcut(QStringLiteral("ctrl+shift+s")));
    answerFileDialog(QStringLiteral("Save run data"), file);
    ASSERT_TRUE(WaitForFile(file, 5s));
    EXPECT_TRUE(FileBytes(file).contains("\n1,7,"));
}

}  // namespace
}  // namespace kelvane
