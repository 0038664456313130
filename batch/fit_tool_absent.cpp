// kelvane-batch built without NLopt: the fit command is refused.

#include "batch/fit_tool.h"
#include "batch/tool_messages.h"

namespace kelvane {

int RunFitTool(int /*argc*/, char** /*argv*/) {
    Say("fit: this kelvane-batch was built without fitting (NLopt); build with -DKELVANE_FIT=ON");
    return 2;
}

}  // namespace kelvane
