// Started where no window can open, the program says so in one line and exits
// with a failure status: no abort, no core dump.

#include <gtest/gtest.h>

#include <QProcess>

namespace kelvane {
namespace {

struct NoDisplayCase {
    const char* name;
    const char* display;  // nullptr: DISPLAY not set at all
};

// Each case starts the real program as a child process with a doctored environment, and judges it
// by its exit status and standard error alone.
class StartWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(StartWithoutDisplay, SaysSoInOneLineAndFails) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits this process's environment. A platform named there, such as offscreen,
    // would let the window open without a display, and a Wayland session would offer another way
    // in, so both go along with DISPLAY.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    // With nullptr the variable stays removed; with ":97" the program is given a display name to
    // try, which relies on no X server answering there.
    if (GetParam().display)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(GetParam().display));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KELVANE_PROGRAM), {});
    // This fails both when the program cannot be started and when it is still running after 30
    // seconds, for instance because it waits for input.
    ASSERT_TRUE(program.waitForFinished(30000));
    // An abort would end in CrashExit, where the exit code means nothing, so this is checked apart
    // from the code.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_EQ(program.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Counting newlines demands that the message ends in one, and that nothing else, such as a
    // line from Qt itself, is printed beside it.
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral("kelvane: cannot open the window: ")))
        << err.toStdString();
}

// The lambda makes each case's name the suffix of its test name, so names must be unique and hold
// only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Displays, StartWithoutDisplay,
                         ::testing::Values(NoDisplayCase{"NoneNamed", nullptr},
                                           NoDisplayCase{"Unreachable", ":97"}),
                         [](const auto& info) { return info.param.name; });

TEST(CommandLine, HelpWorksWithoutADisplayAndABadSeedIsRefused) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess help;
    help.setProcessEnvironment(env);
    help.start(QStringLiteral(KELVANE_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--seed"));

    // 4294967296 is 2^32, one more than the largest 32-bit unsigned value, and would become 0 if
    // it were cut to 32 bits; -1 lies below the range and abc is no number. Status 2 shows that
    // the argument was refused before a window was tried, which would have given 1.
    for (const char* bad : {"4294967296", "-1", "abc"}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KELVANE_PROGRAM),
                {QStringLiteral("--seed"), QString::fromLatin1(bad)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2) << bad;
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()),
                  QStringLiteral("kelvane: --seed takes a whole number from 0 to 4294967295\n"));
    }
}

// --set works as in kelvane-batch: the experiment's keys, after the file, with
// the batch tool's messages. An accepted setting goes on to open the window,
// which fails here for want of a display (status 1, not 2).
TEST(CommandLine, SetTakesTheBatchToolsKeysAndMessages) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Two of the messages depend on the default experiment that --set starts from: it has no
    // phases, so position 2 names nothing, and its schedule has 57 blocks, so a chart starting at
    // block 70 is out of range. Changing those defaults means changing these rows.
    const struct {
        QStringList arguments;
        int status;
        const char* message;  // the whole of standard error, or its start for status 1
    } cases[] = {
        {{"--set", "learning.rate=0.03", "--set", "schedule.blocks=12"},
         1,
         "kelvane: cannot open the window: "},
        {{"--set", "phase.2.blocks=3"},
         2,
         "kelvane: --set: phase.2.blocks: the experiment has 0 phases; positions count from "
         "1\n"},
        {{"--set", "learning.rate=-1"},
         2,
         "kelvane: --set: learning.rate must be a finite number >= 0; found -1.0\n"},
        {{"--set", "learning.rate"},
         2,
         "kelvane: --set: 'learning.rate' is not KEY=VALUE, as in --set learning.rate=0.03\n"},
        {{"--set", "display.chart_from=70"},
         2,
         "kelvane: --set: display.chart_from must be an integer from 1 to schedule.blocks "
         "(57); found 70\n"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KELVANE_PROGRAM), c.arguments);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.status) << c.arguments.join(' ').toStdString();
        // For status 1 the text after the prefix is the reason the window could not open, which is
        // left open here; the refusals are compared whole.
        if (c.status == 1)
            EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.message))) << err.toStdString();
        else
            EXPECT_EQ(err, QString::fromUtf8(c.message)) << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace kelvane
