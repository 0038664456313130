#pragma once
// Finding and loading one of kelvane-batch's part modules (part_modules.h):
// first beside the running executable (the build tree, where every module is
// written next to the tool), then in the folder the install rules put them in,
// found from the executable's folder so that an install under any prefix
// works. No environment variable is read: nothing points the tool at other
// code.

#include <string>

namespace kelvane {

struct LoadedModule {
    // The module's entry function (part_modules.h), for the caller to cast to
    // its type; null when the module could not be loaded.
    void* entry = nullptr;
    // Why not: the files tried and the loader's own words, one line.
    std::string problem;
};

// Loads `fileName` (as "kelvane-batch-charts.so") and finds its `entry`
// function. Modules are never closed: what they made lives until the tool ends.
LoadedModule LoadPartModule(const std::string& fileName, const char* entry);

}  // namespace kelvane
