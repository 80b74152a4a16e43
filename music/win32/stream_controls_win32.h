// The two streaming controls through COM by class id, made without a parent window and never
// shown: the Windows Media Player control ({22D6F312-B0F6-11D0-94AB-0080C74C7E95}) and the
// RealAudio control ({CFCDAA03-8BE4-11CF-B84B-0020AFBBCCFA}). Numbered properties go through
// IDispatch, the named calls through the interface's method table. Where a control is not
// installed the factory returns null; failed calls throw std::runtime_error.
#pragma once

#include <memory>

#include "music/music_players.h"

namespace velmor::win32 {

std::unique_ptr<WindowsMediaControl> CreateWin32WindowsMedia();
std::unique_ptr<RealAudioControl> CreateWin32RealAudio();

}  // namespace velmor::win32
