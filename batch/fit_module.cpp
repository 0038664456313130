// The fit module of kelvane-batch (part_modules.h): the fit command and NLopt
// behind one table, loaded only by `kelvane-batch fit`.

#include "batch/fit_tool.h"
#include "batch/part_modules.h"

extern "C" __attribute__((visibility("default"))) const kelvane::FitModule* kelvane_fit_module() {
    static const kelvane::FitModule table{
        {KELVANE_VERSION, kelvane::kPartModuleLayout},
        &kelvane::RunFitTool,
    };
    return &table;
}
