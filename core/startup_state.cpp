#include "core/startup_state.h"

namespace velmor {


}  // namespace velmor
