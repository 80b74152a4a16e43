// Music timers as thread timers of the user-interface thread (SetTimer without a window): they fire
// from that thread's message loop. A handler's exception is dropped there, as the show's other
// timer events are: a failed poll must not end the message loop.
#pragma once

#include "music/music_timer.h"

namespace velmor::win32 {

class Win32MusicTimerFactory : public MusicTimerFactory {
public:
    std::unique_ptr<MusicTimer> CreateTimer() override;
};

}  // namespace velmor::win32
