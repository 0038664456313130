// The numbers behind the inspector's views as a person saves them: every value
// in its place (unit order, receiving unit before sending unit), read back to
// the very bits the run computed, and the edges of a run that did not go to its
// end.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/accessibility_score.h"
#include "model/floating_point_fault.h"
#include "model/random_source.h"
#include "run/run_course.h"
#include "run/run_recorder.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"
#include "tests/support/same_bits.h"
#include "ui/inspector/inspector_tables.h"

namespace kelvane {
namespace {

using testing::SameBits;

using Row = std::vector<std::string>;

// The table's lines split at commas (the tables quote nothing: every field is
// a name or a number).
std::vector<Row> Rows(std::string_view text) {
    std::vector<Row> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        EXPECT_NE(end, std::string_view::npos) << "a last line without its end";
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        Row row;
        std::size_t start = 0;
        for (std::size_t comma = line.find(','); comma != std::string_view::npos;
             comma = line.find(',', start)) {
            row.emplace_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        row.emplace_back(line.substr(start));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The double a field holds, read as a person's tools read it (locale-free).
double Number(const std::string& field) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(error == std::errc() && end == field.data() + field.size())
        << "not a whole number: " << field;
    return value;
}

// Values whose shortest exact text needs all 17 digits, or whose magnitude
// takes the scientific form; a table that rounds them reads back other bits.
const std::vector<double> kAwkwardValues = {
    0.1,     1.0 / 3.0, -2.0 / 3.0, 0.1 + 0.2, 1e-310 /* subnormal */, -0.0, 123456789.0123456789,
    4.9e-324 /* the smallest double */};

UnitMatrix Weights(const std::vector<double>& values) {
    UnitMatrix weights(3);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            weights[i][j] = values[i * 3 + j];
    return weights;
}

// A run of three units over two blocks, every value distinct and the weights
// not symmetric, so that a value shown in another's place is seen.
RunCourse ThreeUnitRun() {
    RunCourse course;
    course.parameters.model.units = 3;
    course.parameters.model.blankedUnits = 2;
    course.outcome.target = UnitValues{0.5, -0.25, 1.0};
    course.outcome.scores = {0.01, 0.2, 0.3};
    course.outcome.networks.push_back({UnitValues{0.1, 1.0 / 3.0, -2.0 / 3.0},
                               Weights({0.0, 0.25, -0.5, 0.75, 0.0, 0.1, 1e-310, -0.125, 0.0})});
    course.outcome.networks.push_back({UnitValues{0.1 + 0.2, -0.0, 4.9e-324},
                               Weights({0.0, 0.5, -0.5, 0.7, 0.0, 0.3, 2e-310, -0.25, 0.0})});
    course.outcome.networks.push_back(
        {UnitValues{1.5, -1.5, 0.0}, Weights({0.0, 0.6, -0.4, 0.6, 0.0, 0.2, 2e-310, 0.125, 0.0})});
    course.outcome.patterns = 1;
    course.outcome.scoredBlocks = 3;
    course.outcome.weightsKept = true;
    return course;
}

// The rows a correct table holds for block `block` of the course, in order.
std::vector<Row> ExpectedBlockRows(const RunCourse& course, int block) {
    const auto& now = course.outcome.networks.at(static_cast<std::size_t>(block));
    std::vector<Row> rows = {{"quantity", "unit", "from_unit", "value"}};
    for (int i = 0; i < static_cast<int>(now.activation.size()); ++i)
        rows.push_back({"activation", std::to_string(i + 1), "", ""});
    const int weighted = now.weights.units();
    for (int i = 0; i < weighted; ++i)
        for (int j = 0; j < weighted; ++j)
            rows.push_back({"weight", std::to_string(i + 1), std::to_string(j + 1), ""});
    if (block > 0)
        for (int i = 0; i < weighted; ++i)
            for (int j = 0; j < weighted; ++j)
                rows.push_back({"weight_change", std::to_string(i + 1), std::to_string(j + 1), ""});
    return rows;
}

// The value that row `r` of the block's table must hold, by its name and units.
double ExpectedValue(const RunCourse& course, int block, const Row& row) {
    const auto& now = course.outcome.networks.at(static_cast<std::size_t>(block));
    const auto i = static_cast<std::size_t>(std::stoi(row[1]) - 1);
    if (row[0] == "activation")
        return now.activation[i];
    const auto j = static_cast<std::size_t>(std::stoi(row[2]) - 1);
    if (row[0] == "weight")
        return now.weights[i][j];
    const auto& before = course.outcome.networks.at(static_cast<std::size_t>(block - 1));
    return now.weights[i][j] - before.weights[i][j];
}

void ExpectBlockTable(const RunCourse& course, int block) {
    const std::vector<Row> rows = Rows(BlockTable(course, block));
    const std::vector<Row> expected = ExpectedBlockRows(course, block);
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(rows.front(), expected.front());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        ASSERT_EQ(rows[r].size(), 4U);
        EXPECT_EQ(rows[r][0], expected[r][0]);
        EXPECT_EQ(rows[r][1], expected[r][1]);
        EXPECT_EQ(rows[r][2], expected[r][2]);
        const double shown = Number(rows[r][3]);
        const double held = ExpectedValue(course, block, rows[r]);
        EXPECT_TRUE(SameBits(shown, held)) << rows[r][3] << " shows " << held;
    }
}

TEST(BlockTable, ListsEveryValueInUnitOrderWithTheBitsTheRunHeld) {
    const RunCourse course = ThreeUnitRun();
    struct Case {
        int block;
        std::size_t rows;  // header, activations, weights and, after block 0, changes
    };
    for (const Case c : {Case{0, 1 + 3 + 9}, Case{1, 1 + 3 + 9 + 9}, Case{2, 1 + 3 + 9 + 9}}) {
        SCOPED_TRACE("block " + std::to_string(c.block));
        EXPECT_EQ(Rows(BlockTable(course, c.block)).size(), c.rows);
        ExpectBlockTable(course, c.block);
    }
}

// Row "weight,1,2" is what unit 1 receives from unit 2: Weights[0][1], not [1][0].
TEST(BlockTable, NamesTheReceivingUnitBeforeTheSendingOne) {
    const std::vector<Row> rows = Rows(BlockTable(ThreeUnitRun(), 0));
    const std::vector<std::pair<Row, double>> cases = {
        {{"weight", "1", "2"}, 0.25}, {{"weight", "2", "1"}, 0.75}, {{"weight", "3", "1"}, 1e-310}};
    for (const auto& [where, value] : cases) {
        bool found = false;
        for (const Row& row : rows)
            if (row.size() == 4 && Row(row.begin(), row.begin() + 3) == where) {
                found = true;
                EXPECT_TRUE(SameBits(Number(row[3]), value)) << row[3];
            }
        EXPECT_TRUE(found) << where[0] << ',' << where[1] << ',' << where[2];
    }
}

// The change of block 2 is over block 2 alone, not since the preparation.
TEST(BlockTable, ChangesAreOverTheBlockItself) {
    const RunCourse course = ThreeUnitRun();
    const std::vector<Row> rows = Rows(BlockTable(course, 2));
    const Row& change12 = rows.at(1 + 3 + 9 + 1);
    ASSERT_EQ(change12[0], "weight_change");
    ASSERT_EQ(change12[1], "1");
    ASSERT_EQ(change12[2], "2");
    EXPECT_TRUE(SameBits(Number(change12[3]), 0.6 - 0.5)) << change12[3];
}

// Networks larger than the recorder keeps weights for: the activations alone,
// with no weights nor changes made up from empty matrices.
TEST(BlockTable, RunWithoutWeightsListsActivationsOnly) {
    RunCourse course = ThreeUnitRun();
    course.outcome.weightsKept = false;
    for (NetworkSnapshot& snapshot : course.outcome.networks)
        snapshot.weights.Resize(0);
    for (const int block : {0, 2}) {
        SCOPED_TRACE(block);
        const std::vector<Row> rows = Rows(BlockTable(course, block));
        ASSERT_EQ(rows.size(), 1U + 3U);
        for (std::size_t r = 1; r < rows.size(); ++r)
            EXPECT_EQ(rows[r][0], "activation");
        ExpectBlockTable(course, block);
    }
}

// A run that a fault stopped in block 1 of the default experiment (seed 367)
// kept only the accepted network; a preparation that gave up kept none. Blocks
// the run never finished are refused, never read past the kept networks.
TEST(BlockTable, RunStoppedEarlyHasTablesOnlyForTheBlocksItFinished) {
    RunCourse faulted;
    {
        RunState state;
        RandomSource random;
        RunRecorder recorder(faulted.outcome, 367, kDefaultRun.schedule.blocks,
                             KeptNetworks::activationsAndWeights);
        EXPECT_THROW(PerformRun(state, kDefaultRun, random, 367, recorder), FloatingPointFault);
    }
    ASSERT_EQ(faulted.outcome.blocksDone(), 0);
    ASSERT_EQ(faulted.outcome.scores.size(), 1U);

    RunCourse empty;
    empty.outcome.preparationFailed = true;

    struct Case {
        const char* name;
        const RunCourse* course;
        int lastTable;  // -1: none
    };
    for (const Case c : {Case{"fault in block 1", &faulted, 0}, Case{"no network", &empty, -1}}) {
        SCOPED_TRACE(c.name);
        for (int block = 0; block <= c.lastTable; ++block)
            ExpectBlockTable(*c.course, block);
        EXPECT_THROW(BlockTable(*c.course, c.lastTable + 1), std::out_of_range);
    }
}

TEST(BlockTable, NumbersNeedingEveryDigitReadBackToTheirBits) {
    for (const double value : kAwkwardValues) {
        SCOPED_TRACE(value);
        RunCourse course;
        course.outcome.weightsKept = false;
        course.outcome.networks.push_back({UnitValues{value}, UnitMatrix(0)});
        const std::vector<Row> rows = Rows(BlockTable(course, 0));
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_TRUE(SameBits(Number(rows[1][3]), value)) << rows[1][3];
    }
    // The form of printf's "%.17g", whatever the locale: a point, never a comma.
    struct Shown {
        double value;
        const char* text;
    };
    for (const Shown s :
         {Shown{0.1, "0.10000000000000001"}, Shown{1.0 / 3.0, "0.33333333333333331"},
          Shown{-0.5, "-0.5"}, Shown{1e-310, "9.9999999999999694e-311"}}) {
        RunCourse course;
        course.outcome.weightsKept = false;
        course.outcome.networks.push_back({UnitValues{s.value}, UnitMatrix(0)});
        EXPECT_EQ(Rows(BlockTable(course, 0)).at(1).at(3), s.text);
    }
}

TEST(LargestChanges, IsTheLargestMoveOfAnyUnitFromTheCycleBefore) {
    struct Case {
        const char* name;
        SettlingTrace cycles;
        std::vector<double> largest;
    };
    const Case cases[] = {
        {"no cycles at all", {}, {}},
        {"only the start", {UnitValues{0.5, -0.5}}, {}},
        // Cycle 2 against cycle 1 (0.75), not against the start (0.5).
        {"against the cycle before",
         {UnitValues{0.0, 0.0}, UnitValues{0.5, -0.25}, UnitValues{0.25, 0.5}},
         {0.5, 0.75}},
        // A fall counts as much as a rise.
        {"a fall", {UnitValues{0.5, 0.0}, UnitValues{-0.5, 0.25}}, {1.0}},
        // Two units moving as far, one up and one down: that distance once.
        {"a tie of opposite signs", {UnitValues{0.0, 0.0, 0.0}, UnitValues{0.5, 0.0, -0.5}}, {0.5}},
        {"a tie of equal moves", {UnitValues{0.1, 0.1}, UnitValues{0.35, 0.35}}, {0.35 - 0.1}},
        // The first and the last unit are looked at.
        {"the first unit", {UnitValues{0.0, 0.0, 0.0}, UnitValues{0.75, 0.0, 0.0}}, {0.75}},
        {"the last unit", {UnitValues{0.0, 0.0, 0.0}, UnitValues{0.0, 0.0, 0.75}}, {0.75}},
        // Nothing moves: a plain zero, even between zeros of either sign.
        {"still",
         {UnitValues{-0.0, 0.25}, UnitValues{0.0, 0.25}, UnitValues{0.0, 0.25}},
         {0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> largest = LargestChanges(c.cycles);
        ASSERT_EQ(largest.size(), c.largest.size());
        for (std::size_t k = 0; k < largest.size(); ++k)
            EXPECT_TRUE(SameBits(largest[k], c.largest[k])) << largest[k] << " at cycle " << k + 1;
    }
}

// The settling table's last column is the largest change of that row's cycle.
TEST(LargestChanges, StandsInTheSettlingTableBesideItsOwnCycle) {
    PresentationReplay replay;
    replay.cycles = {UnitValues{0.0, 0.0}, UnitValues{0.5, -0.25}, UnitValues{0.25, 0.5}};
    const std::vector<Row> rows = Rows(SettlingTable(replay));
    const std::vector<Row> expected = {{"cycle", "unit_1", "unit_2", "largest_change"},
                                       {"0", "0", "0", ""},
                                       {"1", "0.5", "-0.25", "0.5"},
                                       {"2", "0.25", "0.5", "0.75"}};
    EXPECT_EQ(rows, expected);
}

TEST(AccessibilityTable, ListsTheBlankedUnitsOnlyWithTheTestsCorrelationAndScore) {
    BlankedCompletion completion;
    completion.target = UnitValues{0.5, -0.25, 1.0};
    completion.completed = UnitValues{0.1, 1.0 / 3.0, 0.0};
    completion.r = -2.0 / 3.0;
    completion.score = 0.1 + 0.2;
    struct Case {
        int blanked;
    };
    for (const Case c : {Case{2}, Case{3}}) {
        SCOPED_TRACE(c.blanked);
        const std::vector<Row> rows = Rows(AccessibilityTable(completion, c.blanked));
        ASSERT_EQ(rows.size(), 1U + static_cast<std::size_t>(c.blanked));
        EXPECT_EQ(rows[0], (Row{"unit", "target", "completed", "r", "z"}));
        for (int k = 0; k < c.blanked; ++k) {
            const Row& row = rows[static_cast<std::size_t>(k) + 1];
            ASSERT_EQ(row.size(), 5U);
            EXPECT_EQ(row[0], std::to_string(k + 1));
            EXPECT_TRUE(SameBits(Number(row[1]), completion.target[static_cast<std::size_t>(k)]));
            EXPECT_TRUE(
                SameBits(Number(row[2]), completion.completed[static_cast<std::size_t>(k)]));
            EXPECT_TRUE(SameBits(Number(row[3]), completion.r)) << row[3];
            EXPECT_TRUE(SameBits(Number(row[4]), completion.score)) << row[4];
        }
    }
}

// On a real run, the z the table shows after each block is the block's score,
// bit for bit: the table and the run's chart tell the same story.
TEST(AccessibilityTable, ScoreIsTheBlocksScore) {
    RunCourse course;
    {
        RunState state;
        RandomSource random;
        RunRecorder recorder(course.outcome, 1, kDefaultRun.schedule.blocks,
                             KeptNetworks::activationsAndWeights);
        PerformRun(state, kDefaultRun, random, 1, recorder);
    }
    ASSERT_EQ(course.outcome.blocksDone(), kDefaultRun.schedule.blocks);
    for (const int block : {0, 25, 30, course.outcome.blocksDone()}) {
        SCOPED_TRACE(block);
        NetworkState net(kDefaultRun.model.units);
        net.TargetPattern = course.outcome.target;
        net.Weights = course.outcome.networks.at(static_cast<std::size_t>(block)).weights;
        const int blanked = kDefaultRun.model.blankedUnits;
        const std::vector<Row> rows =
            Rows(AccessibilityTable(CompleteBlankedUnits(net, blanked), blanked));
        ASSERT_EQ(rows.size(), 1U + static_cast<std::size_t>(blanked));
        for (std::size_t r = 1; r < rows.size(); ++r) {
            EXPECT_TRUE(
                SameBits(Number(rows[r][4]), course.outcome.scores.at(static_cast<std::size_t>(block))))
                << rows[r][4];
            EXPECT_TRUE(SameBits(Number(rows[r][1]), course.outcome.target[r - 1]));
        }
    }
}

}  // namespace
}  // namespace kelvane
