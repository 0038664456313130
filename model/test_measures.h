#pragma once
// The test measures an experiment chooses from (test.measure), in one table: each
// measure's name, its help and how it completes a pattern's blanked units. The
// experiment's words for the measures, their help and the checks of test.measure
// follow from the table; TestPattern (accessibility_score.h) correlates what the
// measure completes with the pattern's own values.

#include <span>
#include <string_view>

namespace kelvane {

struct ModelParameters;
struct NetworkState;

// How a pattern's accessibility is measured; each has its row in TestMeasures(),
// in this order.
enum class TestMeasure {
    // The blanked units' net inputs from the others holding the pattern (one step).
    completion,
    // The blanked units' activations after the network settles on the probe.
    settled,
};

struct TestMeasureInfo {
    TestMeasure measure;
    // The word an experiment names it by: "completion".
    std::string_view name;
    // What it correlates with the blanked values, after its quoted name in
    // test.measure's help: "the blanked units' net inputs from the rest of the
    // pattern".
    std::string_view help;
    // Writes the completed value of each blanked unit (0-based, ascending) into
    // completed[0..m-1]; `probe` is the pattern with the blanked units at 0, one
    // value per unit. Every operation is checked (FloatingPointFault at the first
    // fault), and the network is left exactly as it was, even after a fault, though
    // a measure may use it as room while it runs.
    void (*complete)(NetworkState& net, std::span<const double> probe, std::span<const int> blanked,
                     const ModelParameters& params, double* completed);
};

// Every measure, in the order of the enumeration.
std::span<const TestMeasureInfo> TestMeasures();

// The row of `measure`.
const TestMeasureInfo& TestMeasureOf(TestMeasure measure);

}  // namespace kelvane
