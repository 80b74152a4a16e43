#include "core/startup_state.h"

namespace velmor {

StartupState& Startup() {
    static StartupState state;
    return state;
}

}  // namespace velmor
