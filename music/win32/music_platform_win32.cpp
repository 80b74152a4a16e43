/*
 * Keeps COM initialised for the life of the platform object, creates the players through their
 * factory functions and tests whether files exist. Construction and destruction belong on the same
 * thread, because COM counts its initialisations per thread.
 */
#include "music/win32/music_platform_win32.h"

#include <windows.h>
#include <objbase.h>

#include "platform/win32/unicode.h"
#include "music/win32/mci_player_win32.h"
#include "music/win32/stream_controls_win32.h"

namespace velmor::win32 {

Win32MusicPlatform::Win32MusicPlatform() {
    // S_FALSE (already initialised here) is balanced too; another apartment model is left alone.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comInitialised_ = SUCCEEDED(hr);
}

Win32MusicPlatform::~Win32MusicPlatform() {
    // An uninitialise without a matching successful initialise would take away another user's
    // count on this thread.
    if (comInitialised_) CoUninitialize();
}

std::unique_ptr<MciPlayer> Win32MusicPlatform::CreateMciPlayer() { return CreateWin32MciPlayer(); }

std::unique_ptr<WindowsMediaControl> Win32MusicPlatform::CreateWindowsMedia() { return CreateWin32WindowsMedia(); }

std::unique_ptr<RealAudioControl> Win32MusicPlatform::CreateRealAudio() { return CreateWin32RealAudio(); }

bool Win32MusicPlatform::FileExists(const std::string& path) {
    // A folder answers false, as does a path whose attributes cannot be read.
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace velmor::win32
