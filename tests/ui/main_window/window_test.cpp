// The real window under a private X server: a person's clicks and keys, and
// what appears on the screen.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/x_session.h"
#include "ui/main_window/window_layout.h"

namespace kelvane {
namespace {

using namespace std::chrono_literals;
using testing::StartProgramOrFail;
using testing::XSession;

const QString kProgram = QStringLiteral(KELVANE_PROGRAM);
const QString kTitle = QStringLiteral("Kelvane");

// Screen pixels, read relative to the window's client area.
class Screen {
public:
    Screen(const QImage& image, QPoint origin) : image_(image), origin_(origin) {}
    QRgb at(QPoint p) const { return image_.pixel(origin_ + p) & 0xffffffu; }
    // The pixels of a rectangle of the client area.
    QImage area(const QRect& r) const { return image_.copy(r.translated(origin_)); }
    // Pixels of exactly this colour inside a rectangle of the client area.
    int count(const QRect& r, QRgb color) const {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += at({x, y}) == color;
        return n;
    }
    // Pixels clearly darker than a light background: text.
    int dark(const QRect& r) const {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(at({x, y})) < 96;
        return n;
    }

private:
    QImage image_;
    QPoint origin_;
};

constexpr QRgb kBlue = 0x0000ff;
constexpr QRgb kRed = 0xff0000;

QPoint InChart(int x, int y) { return layout::kAccessibilityBox.topLeft() + QPoint(x, y); }
QRect ChartColumns(int x0, int x1, int y0, int y1) {
    return QRect(InChart(x0, y0), InChart(x1, y1));
}

// The chart after a whole run: both target bars and the line up to block 57.
bool RunFinished(const Screen& s) {
    return s.at(InChart(405, 240)) == kBlue && s.at(InChart(200, 240)) == kBlue;
}

class WindowTest : public testing::XWindowTest {
protected:
    void start(const QStringList& arguments) { XWindowTest::start(kProgram, arguments, kTitle); }
    std::optional<Screen> waitFor(const std::function<bool(const Screen&)>& done,
                                  std::chrono::milliseconds timeout = 30s) {
        auto shot = session.waitForScreen(
            [&](const QImage& img) { return done(Screen(img, origin)); }, timeout);
        if (!shot) {
            const QImage last = session.screenshot();
            last.save(QDir::current().filePath(QStringLiteral("window-test-failure.png")));
            return std::nullopt;
        }
        return Screen(*shot, origin);
    }
    QPoint centre(const QRect& r) const { return r.center(); }
};

// The caption as a window manager shows it, which is where a name added by the
// toolkit would appear: the program's name once, then the experiment's.
TEST(WindowCaption, NamesTheProgramOnceAndThenTheExperiment) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString named = folder.filePath(QStringLiteral("two-hundred.toml"));
    {
        QFile file(named);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("name = \"Two hundred units\"\n[network]\nunits = 200\n");
    }
    struct Case {
        QStringList arguments;
        QString caption;
    };
    const Case cases[] = {
        {{}, QStringLiteral("Kelvane")},
        {{QStringLiteral("--experiment"), named},
         QStringLiteral("Kelvane \u2014 Two hundred units")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        XSession session;
        ASSERT_NO_FATAL_FAILURE(StartProgramOrFail(session, kProgram, c.arguments));
        const std::optional<QString> window = session.findWindow(QStringLiteral("Kelvane.*"));
        ASSERT_TRUE(window);
        EXPECT_EQ(session.windowName(*window).toStdString(), c.caption.toStdString());
    }
}

TEST_F(WindowTest, StartRunsAndTheChartSurvivesARepaint) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--seed"), QStringLiteral("1")}));
    const auto before = waitFor([](const Screen& s) { return !RunFinished(s); }, 10s);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->dark(layout::kMemo1.adjusted(3, 3, -20, -190)), 0) << "memo not empty";

    ASSERT_TRUE(session.clickInWindow(window, centre(layout::kBitBtn1)));
    const auto after = waitFor(RunFinished);
    ASSERT_TRUE(after) << "the run did not finish on the screen";

    // Bars merged over columns 188-223 and 398-412, rows 230-246.
    EXPECT_EQ(after->count(ChartColumns(189, 222, 231, 245), kBlue), 34 * 15);
    EXPECT_EQ(after->count(ChartColumns(399, 411, 231, 245), kBlue), 13 * 15);
    EXPECT_EQ(after->count(ChartColumns(230, 390, 231, 245), kBlue), 0) << "bar outside targets";
    // A red line from block 25 to block 57.
    EXPECT_GT(after->count(ChartColumns(186, 408, 0, 269), kRed), 200);
    EXPECT_GT(after->count(ChartColumns(186, 196, 0, 269), kRed), 0);
    EXPECT_GT(after->count(ChartColumns(400, 408, 0, 269), kRed), 0);
    EXPECT_EQ(after->count(ChartColumns(11, 180, 0, 269), kRed), 0) << "line before block 25";
    // The memo's line and the block number.
    EXPECT_GT(after->dark(layout::kMemo1.adjusted(3, 3, -20, -190)), 20);
    EXPECT_GT(after->dark(layout::kEdit2.adjusted(2, 2, -2, -2)), 10);

    // Hide and show the window again: everything is repainted from the
    // panels' pictures, and nothing starts afresh.
    ASSERT_TRUE(session.xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), window}));
    ASSERT_TRUE(session.xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), window}));
    const auto restored = waitFor(RunFinished, 10s);
    ASSERT_TRUE(restored) << "the chart was lost when the window was shown again";
    EXPECT_EQ(restored->count(ChartColumns(186, 408, 0, 269), kRed),
              after->count(ChartColumns(186, 408, 0, 269), kRed));
}

TEST_F(WindowTest, KeyboardStartsWithEnterIgnoresEscapeAndEndsFromAnEditBox) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--seed"), QStringLiteral("2")}));
    ASSERT_TRUE(session.key(window, QStringLiteral("Escape")));
    EXPECT_FALSE(session.waitForExit(1s)) << "Escape closed the window";

    // Focus is on Start after start-up: Enter runs.
    ASSERT_TRUE(session.key(window, QStringLiteral("Return")));
    ASSERT_TRUE(waitFor(RunFinished)) << "Enter did not start a run";

    // Enter in the trial-block box clicks End.
    ASSERT_TRUE(session.clickInWindow(window, centre(layout::kEdit2)));
    // xdotool may report an error: the window it typed into is gone.
    session.key(window, QStringLiteral("Return"));
    const auto code = session.waitForExit(10s);
    ASSERT_TRUE(code) << "Enter in an edit box did not end the program";
    EXPECT_EQ(*code, 0);
}

TEST_F(WindowTest, FaultShowsAnErrorBoxAndTheNextRunCompletes) {
    // Seed 367 overflows in block 1; seed 368, the next Start's, does not.
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--seed"), QStringLiteral("367")}));
    ASSERT_TRUE(session.clickInWindow(window, centre(layout::kBitBtn1)));
    ASSERT_TRUE(session.waitForWindowCount(kTitle, 2, 20s)) << "no error box";

    // Dismiss the box with Enter; the window is still there and usable.
    ASSERT_TRUE(session.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(session.waitForWindowCount(kTitle, 1, 10s)) << "the error box stayed";

    ASSERT_TRUE(session.clickInWindow(window, centre(layout::kBitBtn1)));
    ASSERT_TRUE(waitFor(RunFinished)) << "the run after the fault did not complete";
}

// A fault stops the run where it stands, and the screen shows just that: the
// new run's target and its cleared chart, while the activation and weight
// panels, which block 1 would have redrawn at its end, keep the last run's.
TEST_F(WindowTest, FaultLeavesThePanelsAsTheRunDrewThem) {
    // Seed 366 runs to the end; the next Start, seed 367, overflows in block 1.
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--seed"), QStringLiteral("366")}));
    const auto fresh = waitFor([](const Screen& s) { return !RunFinished(s); }, 10s);
    ASSERT_TRUE(fresh);
    const QRect memoLine = layout::kMemo1.adjusted(3, 3, -20, -190);

    ASSERT_TRUE(session.clickInWindow(window, centre(layout::kBitBtn1)));
    const auto finished =
        waitFor([&](const Screen& s) { return RunFinished(s) && s.dark(memoLine) > 20; });
    ASSERT_TRUE(finished) << "the first run did not finish on the screen";

    ASSERT_TRUE(session.clickInWindow(window, centre(layout::kBitBtn1)));
    ASSERT_TRUE(session.waitForWindowCount(kTitle, 2, 20s)) << "no error box";
    ASSERT_TRUE(session.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(session.waitForWindowCount(kTitle, 1, 10s)) << "the error box stayed";

    // Once the box has gone, the chart is the empty one of start-up again.
    const QRect chart = layout::kAccessibilityBox;
    const auto faulted =
        waitFor([&](const Screen& s) { return s.area(chart) == fresh->area(chart); }, 10s);
    ASSERT_TRUE(faulted) << "the chart is not the cleared one";
    EXPECT_EQ(faulted->count(chart, kRed), 0);
    EXPECT_EQ(faulted->count(chart, kBlue), 0);
    EXPECT_NE(faulted->area(layout::kTestPatternBox), finished->area(layout::kTestPatternBox))
        << "the target panel does not show the new run's target";
    EXPECT_EQ(faulted->area(layout::kActivationBox), finished->area(layout::kActivationBox));
    EXPECT_EQ(faulted->area(layout::kWeightBox), finished->area(layout::kWeightBox));
    // The memo keeps the line of the run that ended and adds the fault's.
    EXPECT_NE(faulted->area(layout::kMemo1), finished->area(layout::kMemo1));
    EXPECT_NE(faulted->area(layout::kEdit2), finished->area(layout::kEdit2));
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
