// The show driver's picture timer is the same kind of window-message timer as the music's: the
// Win32 side runs it on the user-interface thread's message loop (Win32MusicTimerFactory), tests
// fire it by hand. A timer with an interval of 0 never fires.
#pragma once

#include "music/music_timer.h"

namespace velmor {

using ShowTimer = MusicTimer;
using ShowTimerFactory = MusicTimerFactory;

}  // namespace velmor
