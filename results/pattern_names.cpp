/*
 * Collects the names from a model's pattern definitions; the list is never empty, so its size
 * tells one pattern from several.
 */
#include "results/pattern_names.h"

namespace kelvane {

std::vector<std::string> PatternNames(const ModelParameters& model) {
    if (model.patterns.empty())
        return {"target"};
    std::vector<std::string> names;
    names.reserve(model.patterns.size());
    for (const PatternDefinition& pattern : model.patterns)
        names.push_back(pattern.name);
    return names;
}

}  // namespace kelvane
