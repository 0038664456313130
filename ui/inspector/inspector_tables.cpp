/*
 * Builds CSV text for the inspector's views by appending to one string, header first and then row
 * by row. The tables come from a run's network snapshots, a replayed settling and an accessibility
 * test. Indices are 0-based in the data and 1-based in the printed unit numbers. LargestChanges
 * feeds the last column of SettlingTable and can also be called on its own for a chart.
 */
#include "ui/inspector/inspector_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "results/number_text.h"

namespace kelvane {

namespace {

// The value must not be negative: the cast to unsigned would turn -1 into a huge number.
void Integer(std::string& out, int value) { AppendInteger(out, static_cast<std::uint64_t>(value)); }

void ValueRow(std::string& out, const char* quantity, int unit, int fromUnit, double value) {
    out += quantity;
    out += ',';
    Integer(out, unit);
    out += ',';
    // A fromUnit of 0 means there is none. The field stays empty but its comma is still written,
    // so every row has four fields: unit 3's activation begins "activation,3,,".
    if (fromUnit > 0)
        Integer(out, fromUnit);
    out += ',';
    AppendDouble(out, value);
    out += '\n';
}

}  // namespace

std::string BlockTable(const RunCourse& course, int block) {
    // The snapshots are indexed by block, with entry 0 the network before block 1.
    const NetworkSnapshot& now = course.outcome.networks.at(static_cast<std::size_t>(block));
    std::string out = "quantity,unit,from_unit,value\n";
    const int units = static_cast<int>(now.activation.size());
    for (int i = 0; i < units; ++i)
        ValueRow(out, "activation", i + 1, 0, now.activation[i]);
    // Large networks keep no weights (see kMaxUnitsWithWeights).
    const int weighted = now.weights.units();
    for (int i = 0; i < weighted; ++i)
        for (int j = 0; j < weighted; ++j)
            ValueRow(out, "weight", i + 1, j + 1, now.weights[i][j]);
    if (block == 0)
        return out;
    const NetworkSnapshot& before = course.outcome.networks.at(static_cast<std::size_t>(block - 1));
    for (int i = 0; i < weighted; ++i)
        for (int j = 0; j < weighted; ++j)
            ValueRow(out, "weight_change", i + 1, j + 1, now.weights[i][j] - before.weights[i][j]);
    return out;
}

std::vector<double> LargestChanges(const SettlingTrace& cycles) {
    std::vector<double> largest;
    // Starts at 1 because a change needs a cycle before it: 51 entries give 50 changes, and a
    // trace of one entry or none gives an empty result.
    for (std::size_t c = 1; c < cycles.size(); ++c) {
        double change = 0.0;
        for (std::size_t k = 0; k < cycles[c].size(); ++k)
            change = std::max(change, std::fabs(cycles[c][k] - cycles[c - 1][k]));
        largest.push_back(change);
    }
    return largest;
}

std::string SettlingTable(const PresentationReplay& replay) {
    std::string out = "cycle";
    const int units = replay.cycles.empty() ? 0 : static_cast<int>(replay.cycles.front().size());
    for (int k = 1; k <= units; ++k) {
        out += ",unit_";
        Integer(out, k);
    }
    out += ",largest_change\n";
    const std::vector<double> largest = LargestChanges(replay.cycles);
    for (std::size_t c = 0; c < replay.cycles.size(); ++c) {
        Integer(out, static_cast<int>(c));
        for (double a : replay.cycles[c]) {
            out += ',';
            AppendDouble(out, a);
        }
        // Cycle 0 gets the comma too, so its last field is empty rather than missing.
        out += ',';
        if (c > 0)
            AppendDouble(out, largest[c - 1]);
        out += '\n';
    }
    return out;
}

std::string AccessibilityTable(const BlankedCompletion& completion, std::span<const int> blanked) {
    std::string out = "unit,target,completed,r,z\n";
    const auto count = static_cast<int>(blanked.size());
    for (int k = 0; k < count; ++k) {
        Integer(out, blanked[static_cast<std::size_t>(k)] + 1);
        // r and z belong to the whole test, so they repeat in every row.
        for (double v :
             {completion.target[k], completion.completed[k], completion.r, completion.score}) {
            out += ',';
            AppendDouble(out, v);
        }
        out += '\n';
    }
    return out;
}

// The classic test blanks units 1..k.
std::string AccessibilityTable(const BlankedCompletion& completion, int blankedUnits) {
    std::vector<int> blanked(static_cast<std::size_t>(blankedUnits));
    // A count of 3 gives 0, 1, 2, which the other overload prints as units 1 to 3.
    std::iota(blanked.begin(), blanked.end(), 0);
    return AccessibilityTable(completion, blanked);
}

}  // namespace kelvane
