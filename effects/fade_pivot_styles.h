// Fade (118) and the four corner pivots (119..122): pixel passes over the whole frame instead of a
// region or a stretch copy. The case draws the frame itself; nothing is left for the finish.
#pragma once

#include "effects/builtin_frame.h"

namespace velmor {

bool ComposeFadePivotStyle(StyleNumber style, BuiltinFrame& f);

}  // namespace velmor
