// The random-edged styles: uneven shreds (65..68, 76..79, 100..109), speckles (123..126) and random
// squares (127). Every frame builds its region anew from the shared generator, so successive frames
// show different edges; the generator is never reseeded here.
#pragma once

#include "effects/builtin_frame.h"

namespace velmor {

// The composer's case of the random-edged styles: builds f.R (none when no piece was chosen).
bool ComposeShredStyle(StyleNumber style, BuiltinFrame& f);

}  // namespace velmor
