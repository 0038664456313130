#pragma once
// The learning rules an experiment chooses from (learning.rule), in one table: each
// rule's name, its help and its step. Everything else follows from the table: the
// experiment's words for the rules, their help, the checks of learning.rule and the
// kernel paths' choice between their vector code and the scalar loops.
//
// A rule is written once, in learning_rules.cpp, as a template over the arithmetic
// (learning_step.h), so that its fast loop and the checked replay that names a
// fault are the same operations in the same order. Weight decay applies to every
// rule and is written once, in learning_step.h.

#include <span>
#include <string_view>

namespace kelvane {

struct ModelParameters;
struct NetworkState;

// How the weights learn from a settled presentation; each has its row in
// LearningRules(), in this order.
enum class LearningRule {
    // Each unit's internal input moves toward its own activation.
    delta,
    // Each weight grows with the product of the two activations it joins.
    hebbian,
};

struct LearningRuleInfo {
    LearningRule rule;
    // The word an experiment names it by: "delta".
    std::string_view name;
    // What it does, after its quoted name in learning.rule's help: "moves each
    // unit's internal input toward its activation".
    std::string_view help;
    // One step of the rule, with the decay when there is one, one sum after the
    // other: every change computed before any is added, and a fault found as
    // correct_weights finds it (learning.h).
    void (*learn)(NetworkState& net, const ModelParameters& params);
    // The same step's changes with every operation checked, row i at
    // change + i x units: raises FloatingPointFault at the first faulting operation,
    // and otherwise writes the very changes `learn` adds. Leaves the network alone.
    void (*checkedChanges)(const NetworkState& net, const ModelParameters& params, double* change);
    // Whether the kernel paths' vector code computes this rule when there is no
    // decay: the classic delta rule, the default and the program's hot loop.
    bool vectorKernels = false;
};

// Every rule, in the order of the enumeration.
std::span<const LearningRuleInfo> LearningRules();

// The row of `rule`.
const LearningRuleInfo& LearningRuleOf(LearningRule rule);

}  // namespace kelvane
