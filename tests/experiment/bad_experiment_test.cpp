// Experiment text that is wrong: each case gets one line naming the file, the
// line and column, the key, what is allowed and what was found. The bounds of
// every range are tried just inside (accepted) and just outside (refused).

#include <gtest/gtest.h>

#include <string>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

// One row of a table that ExpectMessages runs: `what` only labels a failure, while `toml` is
// parsed as a complete experiment, so every key it leaves out keeps its default.
struct TextCase {
    const char* what;
    std::string toml;
    // The whole message; empty: the text is a valid experiment.
    std::string message;
};

// Turns the parser's two outcomes into one string to compare: the error's text, or "" when the
// experiment is accepted. The name x.toml is what every expected message starts with. An exception
// of another type is not caught here and fails the test.
std::string Message(const std::string& toml) {
    try {
        ParseExperiment(toml, "x.toml", ".");
    } catch (const ExperimentError& error) {
        return error.what();
    }
    return "";
}

void ExpectMessages(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        // The trace adds the label and the TOML to a failure, which would otherwise show only two
        // messages. EXPECT_EQ does not stop the loop, so one wrong case leaves the others to run.
        SCOPED_TRACE(std::string(c.what) + ":\n" + c.toml);
        EXPECT_EQ(Message(c.toml), c.message);
    }
}

TEST(BadExperimentText, UnknownKeysAndSectionsSuggestTheNearest) {
    // The position is that of the key or section name, not of its value: 1:2 is just after the
    // bracket of [setling], and 1:10 is where `extra` starts in [network.extra]. The suggestion is
    // sought in all sections, so chart_from under [schedule] leads to display.chart_from, yet rtae
    // under [learning] leads to learning.rate although settling.rate is as near.
    ExpectMessages({
        {"typo in a key", "[settling]\ncylces = 5\n",
         "x.toml:2:1: unknown key settling.cylces; did you mean settling.cycles?"},
        {"key in the wrong section", "[schedule]\nchart_from = 30\n",
         "x.toml:2:1: unknown key schedule.chart_from; did you mean display.chart_from?"},
        {"rate of the other section", "[learning]\nrtae = 0.1\n",
         "x.toml:2:1: unknown key learning.rtae; did you mean learning.rate?"},
        {"top-level typo", "nmae = \"a\"\n", "x.toml:1:1: unknown key nmae; did you mean name?"},
        {"section key without its section", "blocks = 5\n",
         "x.toml:1:1: unknown key blocks; did you mean schedule.blocks?"},
        {"unknown section", "[setling]\ncycles = 5\n",
         "x.toml:1:2: unknown section [setling]; did you mean [settling]?"},
        {"sub-section", "[network.extra]\nunits = 40\n",
         "x.toml:1:10: unknown key network.extra; did you mean network.units?"},
        {"section given as a value", "settling = 5\n",
         "x.toml:1:1: settling must be a section ([settling]); found 5"},
    });
}

TEST(BadExperimentText, WrongTypesAndNonFiniteNumbers) {
    // For a wrong value the column is where the value starts: `cycles = ` takes nine characters,
    // so 2:10. The type is checked as written, so 57.0 is refused for an integer although it is
    // whole. In an array the column stays at the opening bracket and the message counts the
    // numbers from 1, which makes nan in [0.5, nan] number 2.
    ExpectMessages({
        {"string for a number", "[settling]\ncycles = \"50\"\n",
         "x.toml:2:10: settling.cycles must be an integer from 1 to 100000; found \"50\""},
        {"real for an integer", "[settling]\ncycles = 1.5\n",
         "x.toml:2:10: settling.cycles must be an integer from 1 to 100000; found 1.5"},
        {"whole real for an integer", "[schedule]\nblocks = 57.0\n",
         "x.toml:2:10: schedule.blocks must be an integer from 1 to 100000; found 57.0"},
        {"boolean", "[learning]\nrate = true\n",
         "x.toml:2:8: learning.rate must be a finite number >= 0; found true"},
        {"date", "[learning]\nrate = 1979-05-27\n",
         "x.toml:2:8: learning.rate must be a finite number >= 0; found a date or time"},
        {"table", "[settling.cycles]\n",
         "x.toml:1:1: settling.cycles must be an integer from 1 to 100000; found a section "
         "(table)"},
        {"number for the name", "name = 5\n", "x.toml:1:8: name must be text; found 5"},
        {"number for the blocks", "[schedule]\ntarget_blocks = 26\n",
         "x.toml:2:17: schedule.target_blocks must be block numbers and ranges within "
         "1..schedule.blocks, like \"26-30, 56-57\" (\"\" for none); found 26"},
        {"NaN", "[learning]\nrate = nan\n",
         "x.toml:2:8: learning.rate must be a finite number >= 0; found nan"},
        {"inf", "[settling]\nrate = inf\n",
         "x.toml:2:8: settling.rate must be a finite number > 0; found inf"},
        {"-inf", "[preparation]\nthreshold = -inf\n",
         "x.toml:2:13: preparation.threshold must be a finite number; found -inf"},
        {"string in a pattern", "[target]\npattern = [0.5, \"a\"]\n",
         "x.toml:2:11: target.pattern must be a file of network.units numbers in [-1, 1] "
         "(separated by commas, spaces or newlines) or an array of them; none or [] to draw the "
         "target afresh; found an array that holds other than numbers"},
        {"NaN in a pattern", "[target]\npattern = [0.5, nan]\n",
         "x.toml:2:11: target.pattern numbers must be finite and in [-1, 1]; found nan (number 2)"},
    });
}

TEST(BadExperimentText, TextThatIsNotTomlOrNotText) {
    // The length is given because a string built from the bare literal would end at the NUL and
    // never hold it. The 12 bytes reach to the closing quote, and the NUL is the tenth.
    EXPECT_EQ(Message(std::string("name = \"a\0b\"\n", 12)),
              "x.toml: is a binary file, not text (a NUL byte at 1:10)");
    EXPECT_EQ(Message("[network]\nunits = 40\nname = \"\xC3\x28\"\n"),
              "x.toml: is not UTF-8 text (an invalid byte at 3:9)");
    // toml++ describes the syntax error; the message places it.
    const std::string notToml = Message("[settling]\ncycles = = 5\n");
    // rfind with position 0 can match only at the start, so this tests the beginning alone. What
    // follows is toml++'s own wording and stays out of the test; the column is that of the second
    // equals sign.
    EXPECT_EQ(notToml.rfind("x.toml:2:10: not valid TOML: ", 0), 0u) << notToml;
    const std::string twice = Message("[settling]\ncycles = 5\ncycles = 6\n");
    // For a key given twice only the line of the second one is fixed; the column is left open.
    EXPECT_EQ(twice.rfind("x.toml:3:", 0), 0u) << twice;
    EXPECT_NE(twice.find("not valid TOML"), std::string::npos) << twice;
    // toml++ shows the character it saw, a line break too: the message stays one line.
    const std::string sawLineBreak = Message("name = n\n");
    // The C++ literal holds a backslash and an n, two characters, as the message must show them.
    // The next check makes sure that no real line break is left beside them.
    EXPECT_NE(sawLineBreak.find("saw 'n\\n'"), std::string::npos) << sawLineBreak;
    EXPECT_EQ(sawLineBreak.find('\n'), std::string::npos) << sawLineBreak;
    // TOML turns the \n inside a quoted key into a real line break. The message must write it back
    // as two characters to stay on one line, and the search for the nearest name still finds
    // `name`. The section below gets the same treatment.
    EXPECT_EQ(Message("\"na\\nme\" = 1\n"),
              "x.toml:1:1: unknown key na\\nme; did you mean name?");
    EXPECT_EQ(Message("[\"sett\\nling\"]\ncycles = 5\n"),
              "x.toml:1:2: unknown section [sett\\nling]; did you mean [settling]?");
}

TEST(BadExperimentText, TargetBlockTexts) {
    // The wording for a text that cannot be read as blocks. A text that reads well but goes past
    // the last block gets another one, with the limit in it, so those cases below spell their
    // message out.
    const std::string allowed =
        "schedule.target_blocks must be block numbers and ranges like \"26-30, 56-57\" (or \"\" "
        "for none); found ";
    const auto blocks = [](const std::string& text) {
        return "[schedule]\ntarget_blocks = \"" + text + "\"\n";
    };
    // A range is split at its first hyphen: "1-2-3" gives the ends "1" and "2-3", and the second
    // is refused. That is also why "-3" is not read as a negative number: its first end is empty.
    // Past the limit, the message names the first block beyond it: 58 in "56-58" when there are 57
    // blocks, but 56 in "56-57" when there are 40.
    ExpectMessages({
        {"backward", blocks("30-26"),
         "x.toml:2:17: " + allowed + "\"30-26\" (30-26 runs backward)"},
        {"letter", blocks("a"), "x.toml:2:17: " + allowed + "\"a\" (\"a\" is not a block number)"},
        {"open range", blocks("1-"),
         "x.toml:2:17: " + allowed + "\"1-\" (\"\" is not a block number)"},
        {"three ends", blocks("1-2-3"),
         "x.toml:2:17: " + allowed + "\"1-2-3\" (\"2-3\" is not a block number)"},
        {"zero", blocks("0"), "x.toml:2:17: " + allowed + "\"0\" (blocks are numbered from 1)"},
        {"negative", blocks("-3"),
         "x.toml:2:17: " + allowed + "\"-3\" (\"\" is not a block number)"},
        {"trailing comma", blocks("1,"),
         "x.toml:2:17: " + allowed + "\"1,\" (an empty place between commas)"},
        {"double comma", blocks("1,,2"),
         "x.toml:2:17: " + allowed + "\"1,,2\" (an empty place between commas)"},
        {"beyond the blocks", blocks("26-30, 56-58"),
         "x.toml:2:17: schedule.target_blocks must lie within 1..schedule.blocks (57); found "
         "\"26-30, 56-58\" (block 58 is beyond 57)"},
        {"fewer blocks", "[schedule]\nblocks = 40\ntarget_blocks = \"26-30, 56-57\"\n",
         "x.toml:3:17: schedule.target_blocks must lie within 1..schedule.blocks (40); found "
         "\"26-30, 56-57\" (block 56 is beyond 40)"},
    });
}

// One key set alone, at line 2 of its section.
std::string Key(const std::string& section, const std::string& name, const std::string& value) {
    // The value goes in as raw TOML, so text needs its own quotes, and it may carry line breaks
    // with further keys or sections. The line break at the end lets a caller append another key of
    // the same section. The value starts at the length of the name plus 4: column 9 for units, 14
    // for chart_from.
    return "[" + section + "]\n" + name + " = " + value + "\n";
}

TEST(BadExperimentText, RangeBoundsOfEachKey) {
    // These openings stop right after "found ", so that a case adds only the value as the message
    // shows it. Keys whose limit depends on another key have no shared opening, since their text
    // changes with the bound that was broken.
    const std::string cycles = "settling.cycles must be an integer from 1 to 100000; found ";
    const std::string attempts =
        "preparation.max_attempts must be an integer from 1 to 1000000000; found ";
    const std::string blocks = "schedule.blocks must be an integer from 1 to 100000; found ";
    const std::string presentations =
        "schedule.presentations must be an integer from 1 to 10000; found ";
    const std::string units =
        "network.units must be an integer from 4 to 2048; found ";
    // Fewer blocks than the defaults of the keys bound by them.
    const std::string fewBlocks = "\ntarget_blocks = \"\"\n[display]\nchart_from = 1\n";
    ExpectMessages({
        {"units 40", Key("network", "units", "40"), ""},
        {"units 4", Key("network", "units", "4\n[test]\nblanked_units = 3"), ""},
        {"units 2048", Key("network", "units", "2048"), ""},
        {"units 3", Key("network", "units", "3\n[test]\nblanked_units = 2"),
         "x.toml:2:9: " + units + "3"},
        {"units 2", Key("network", "units", "2"), "x.toml:2:9: " + units + "2"},
        {"units 2049", Key("network", "units", "2049"), "x.toml:2:9: " + units + "2049"},
        {"deviate_sd tiny", Key("network", "deviate_sd", "1e-300"), ""},
        {"deviate_sd 0", Key("network", "deviate_sd", "0"),
         "x.toml:2:14: network.deviate_sd must be a finite number > 0; found 0"},
        {"deviate_sd -0.0", Key("network", "deviate_sd", "-0.0"),
         "x.toml:2:14: network.deviate_sd must be a finite number > 0; found -0.0"},
        {"cycles 1", Key("settling", "cycles", "1"), ""},
        {"cycles 100000", Key("settling", "cycles", "100000"), ""},
        {"cycles 0", Key("settling", "cycles", "0"), "x.toml:2:10: " + cycles + "0"},
        {"cycles 100001", Key("settling", "cycles", "100001"), "x.toml:2:10: " + cycles + "100001"},
        {"cycles the lowest 64-bit integer", Key("settling", "cycles", "-9223372036854775808"),
         "x.toml:2:10: " + cycles + "-9223372036854775808"},
        {"activation rate tiny", Key("settling", "rate", "1e-9"), ""},
        {"activation rate 0", Key("settling", "rate", "0.0"),
         "x.toml:2:8: settling.rate must be a finite number > 0; found 0.0"},
        {"learning rate 0", Key("learning", "rate", "0"), ""},
        {"learning rate below 0", Key("learning", "rate", "-1e-9"),
         "x.toml:2:8: learning.rate must be a finite number >= 0; found -1e-09"},
        {"blanked 3", Key("test", "blanked_units", "3"), ""},
        {"blanked 39", Key("test", "blanked_units", "39"), ""},
        // Two points always correlate exactly +-1: every run would stop at block 0.
        {"blanked 2", Key("test", "blanked_units", "2"),
         "x.toml:2:17: test.blanked_units must be an integer from 3 to network.units - 1; found 2"},
        {"blanked 1", Key("test", "blanked_units", "1"),
         "x.toml:2:17: test.blanked_units must be an integer from 3 to network.units - 1; found 1"},
        {"blanked 40", Key("test", "blanked_units", "40"),
         "x.toml:2:17: test.blanked_units must be an integer from 3 to network.units - 1 (39); "
         "found 40"},
        {"threshold very low", Key("preparation", "threshold", "-1e300"), ""},
        {"attempts 1", Key("preparation", "max_attempts", "1"), ""},
        {"attempts 10^9", Key("preparation", "max_attempts", "1_000_000_000"), ""},
        {"attempts 0", Key("preparation", "max_attempts", "0"), "x.toml:2:16: " + attempts + "0"},
        {"attempts 10^9 + 1", Key("preparation", "max_attempts", "1000000001"),
         "x.toml:2:16: " + attempts + "1000000001"},
        {"blocks 1", Key("schedule", "blocks", "1") + fewBlocks, ""},
        {"blocks 100000", Key("schedule", "blocks", "100000"), ""},
        {"blocks 0", Key("schedule", "blocks", "0") + fewBlocks, "x.toml:2:10: " + blocks + "0"},
        {"blocks 100001", Key("schedule", "blocks", "100001"), "x.toml:2:10: " + blocks + "100001"},
        {"presentations 10", Key("schedule", "presentations", "10"), ""},
        {"presentations 10000", Key("schedule", "presentations", "10000"), ""},
        {"presentations 0", Key("schedule", "presentations", "0"),
         "x.toml:2:17: " + presentations + "0"},
        {"presentations 10001", Key("schedule", "presentations", "10001"),
         "x.toml:2:17: " + presentations + "10001"},
        {"presentations 9, below the target presentations",
         Key("schedule", "presentations", "9") + "target_presentations = 10\n",
         "x.toml:3:24: schedule.target_presentations must be an integer from 0 to "
         "schedule.presentations (9); found 10"},
        {"target presentations 0", Key("schedule", "target_presentations", "0"), ""},
        {"target presentations 20", Key("schedule", "target_presentations", "20"), ""},
        {"target presentations -1", Key("schedule", "target_presentations", "-1"),
         "x.toml:2:24: schedule.target_presentations must be an integer from 0 to "
         "schedule.presentations; found -1"},
        {"target presentations 21", Key("schedule", "target_presentations", "21"),
         "x.toml:2:24: schedule.target_presentations must be an integer from 0 to "
         "schedule.presentations (20); found 21"},
        {"target blocks up to 57", Key("schedule", "target_blocks", "\"1, 57\""), ""},
        {"chart from 1", Key("display", "chart_from", "1"), ""},
        {"chart from 57", Key("display", "chart_from", "57"), ""},
        {"chart from 0", Key("display", "chart_from", "0"),
         "x.toml:2:14: display.chart_from must be an integer from 1 to schedule.blocks; found 0"},
        {"chart from 58", Key("display", "chart_from", "58"),
         "x.toml:2:14: display.chart_from must be an integer from 1 to schedule.blocks (57); "
         "found 58"},
    });
}

// An inline pattern of `count` numbers alternating between -1 and 1, then `last`.
std::string InlinePattern(int count, const std::string& last = "") {
    // Each number brings its own comma, so without `last` the array ends in one, which TOML
    // allows. The length is `count`, plus one when `last` is given: InlinePattern(39, "0.5") has
    // the 40 numbers that the default network.units asks for.
    std::string text = "[";
    // Even places get -1.0 and odd ones 1, so 3 numbers give "-1.0, 1, -1.0, ". Reals and integers
    // are mixed on purpose of the bounds case, which accepts both in one array, and the
    // alternation keeps the blanked units from being flat.
    for (int i = 0; i < count; ++i)
        text += i % 2 ? "1, " : "-1.0, ";
    return Key("target", "pattern", text + last + "]");
}

TEST(BadExperimentText, PatternValuesAndLength) {
    ExpectMessages({
        {"every number at a bound", InlinePattern(40), ""},
        {"just above 1", InlinePattern(39, "1.0000000000000002"),
         "x.toml:2:11: target.pattern numbers must be finite and in [-1, 1]; found "
         "1.0000000000000002 (number 40)"},
        {"just below -1", InlinePattern(39, "-1.0000000000000002"),
         "x.toml:2:11: target.pattern numbers must be finite and in [-1, 1]; found "
         "-1.0000000000000002 (number 40)"},
        {"39 numbers", InlinePattern(39),
         "x.toml:2:11: target.pattern must have network.units (40) numbers; found 39"},
        {"41 numbers", InlinePattern(41),
         "x.toml:2:11: target.pattern must have network.units (40) numbers; found 41"},
        {"the blanked units flat",
         Key("target", "pattern",
             "[" + RepeatedText(5, "0.5, ") + "1" + RepeatedText(34, ", -1") + "]"),
         "x.toml:2:11: target.pattern: the blanked units 1-5 all hold 0.5; the accessibility test "
         "correlates them with their completion and needs at least two different values"},
        {"the blanked units flat but the last",
         Key("target", "pattern",
             "[" + RepeatedText(4, "0.5, ") + "0.25" + RepeatedText(35, ", 0.5") + "]"),
         ""},
        {"three blanked units flat, the fourth different",
         "[test]\nblanked_units = 3\n" +
             Key("target", "pattern", "[0, 0, 0, 1" + RepeatedText(36, ", 0") + "]"),
         "x.toml:4:11: target.pattern: the blanked units 1-3 all hold 0; the accessibility test "
         "correlates them with their completion and needs at least two different values"},
        {"a pattern as a number", Key("target", "pattern", "0.5"),
         "x.toml:2:11: target.pattern must be a file of network.units numbers in [-1, 1] "
         "(separated by commas, spaces or newlines) or an array of them; none or [] to draw the "
         "target afresh; found 0.5"},
    });
}

}  // namespace
}  // namespace kelvane
