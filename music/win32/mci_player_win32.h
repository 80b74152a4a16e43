// The media control interface player: one MCI device opened by file name with mciSendCommand,
// time in milliseconds, played with a completion notification to a message-only window of its own.
// Failed commands throw std::runtime_error. User-interface thread only.
#pragma once

#include <memory>

#include "music/music_players.h"

namespace velmor::win32 {

std::unique_ptr<MciPlayer> CreateWin32MciPlayer();

}  // namespace velmor::win32
