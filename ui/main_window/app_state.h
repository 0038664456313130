#pragma once
// Everything the window's operations read and write, owned by the application
// and handed to the window, so that each piece can also be driven alone: the
// records its runs use (SessionState) and the order the weight panel draws in.

#include "ui/panels/weight_draw_order.h"
#include "ui/session/session_state.h"

namespace kelvane {

struct AppState : SessionState {
    WeightDrawOrder drawOrder;
};

}  // namespace kelvane
