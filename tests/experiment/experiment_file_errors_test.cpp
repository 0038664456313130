// Experiment and pattern files that cannot be used: missing, a folder, empty,
// binary, and pattern files of the wrong length or with wrong numbers. Each
// gets its own message naming the file.

#include <gtest/gtest.h>

#include <string>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

// Gives "" when the file loads, so a load that wrongly succeeds fails the comparison with the
// expected message. An exception of another type is not caught here and fails the test.
std::string LoadMessage(const std::filesystem::path& file) {
    try {
        LoadExperiment(file);
    } catch (const ExperimentError& error) {
        return error.what();
    }
    return "";
}

class ExperimentFiles : public ::testing::Test {
protected:
    // An experiment file whose pattern is `patternName`, and the message of loading it.
    std::string PatternMessage(const std::string& patternName) {
        return LoadMessage(folder.Write("e.toml", "[target]\npattern = \"" + patternName + "\"\n"));
    }

    std::string Dir() const { return folder.path().string(); }

    // googletest builds a new fixture object for each test, so files written by one test go to a
    // folder object of their own.
    TempFolder folder;
};

TEST_F(ExperimentFiles, UnusableExperimentFiles) {
    EXPECT_EQ(LoadMessage(folder.path() / "missing.toml"),
              Dir() + "/missing.toml: cannot be read: No such file or directory");
    EXPECT_EQ(LoadMessage(folder.path()), Dir() + ": is a directory, not a file");
    EXPECT_EQ(LoadMessage(folder.Write("empty.toml", "")),
              Dir() +
                  "/empty.toml: is empty (an experiment file with only a comment takes every "
                  "default)");
    // The length 9 keeps the NUL bytes, at which a string built from the literal alone would end.
    // The literal is split after \x7F because the E that follows would be read as another hex
    // digit. The first NUL is the 8th byte, hence 1:8.
    EXPECT_EQ(LoadMessage(folder.Write("binary.toml", std::string("\x7F"
                                                                  "ELF\x02\x01\x01\0\0",
                                                                  9))),
              Dir() + "/binary.toml: is a binary file, not text (a NUL byte at 1:8)");
    // In UTF-8 the byte E9 opens a sequence of three bytes, and a quote cannot continue it. It
    // stands after the 11 characters `name = "caf`, hence 1:12.
    EXPECT_EQ(LoadMessage(folder.Write("latin1.toml", "name = \"caf\xE9\"\n")),
              Dir() + "/latin1.toml: is not UTF-8 text (an invalid byte at 1:12)");
}

TEST_F(ExperimentFiles, ErrorsInsideAFileNameItsLine) {
    EXPECT_EQ(LoadMessage(folder.Write("x.toml", "name = \"x\"\n\n[settling]\ncycles = 0\n")),
              Dir() + "/x.toml:4:10: settling.cycles must be an integer from 1 to 100000; found 0");
}

TEST_F(ExperimentFiles, UnusablePatternFiles) {
    // `pattern = ` fills ten columns of the second line, so the value starts at 2:11.
    const std::string place = Dir() + "/e.toml:2:11: ";
    const std::string numbers = "target.pattern numbers must be finite and in [-1, 1]; found ";
    const std::string forty = RepeatedText(40, "0.5\n");

    // Each line of `forty` is four characters long, so cutting four leaves 39 numbers.
    folder.Write("short.csv", forty.substr(4));
    EXPECT_EQ(PatternMessage("short.csv"),
              place + "target.pattern must have network.units (40) numbers; found 39 in short.csv");
    // The count is right here, but a correlation is undefined when one side is constant.
    folder.Write("flat.csv", forty);
    EXPECT_EQ(PatternMessage("flat.csv"),
              place +
                  "target.pattern in flat.csv: the blanked units 1-5 all hold 0.5; the "
                  "accessibility test correlates them with their completion and needs at "
                  "least two different values");
    folder.Write("empty.csv", "");
    EXPECT_EQ(PatternMessage("empty.csv"),
              place + "target.pattern file " + Dir() + "/empty.csv: has no numbers");
    // These 44 numbers are also too many for 40 units; the message shows that a bad number is
    // reported before a wrong count.
    folder.Write("range.csv", "0.5, 0.5\n0.5 -1.5\n" + forty);
    EXPECT_EQ(PatternMessage("range.csv"), place + numbers + "-1.5 at " + Dir() + "/range.csv:2");
    folder.Write("nan.csv", "0.5\n\nnan\n" + forty);
    EXPECT_EQ(PatternMessage("nan.csv"), place + numbers + "nan at " + Dir() + "/nan.csv:3");
    // A semicolon does not separate numbers, so the whole of "0.5;0.5" is read as one, and
    // refused.
    folder.Write("words.csv", "0.5;0.5\n" + forty);
    EXPECT_EQ(PatternMessage("words.csv"),
              place + numbers + "\"0.5;0.5\" at " + Dir() + "/words.csv:1");
    // A decimal comma is a separator: "0,5" is two numbers, 0 and 5.
    folder.Write("comma.csv", "0,5\n");
    // The 0 is within [-1, 1], so the 5 is the first number refused.
    EXPECT_EQ(PatternMessage("comma.csv"), place + numbers + "5 at " + Dir() + "/comma.csv:1");
    EXPECT_EQ(PatternMessage("missing.csv"),
              place + "target.pattern file " + Dir() +
                  "/missing.csv: cannot be read: No such file or directory");
    folder.Write("binary.csv", std::string("0.5\0", 4));
    EXPECT_EQ(PatternMessage("binary.csv"), place + "target.pattern file " + Dir() +
                                                "/binary.csv: is a binary file, not text (a NUL "
                                                "byte at 1:4)");
}

}  // namespace
}  // namespace kelvane
