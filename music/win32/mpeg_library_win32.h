// The decoder library loaded for real: "mpegdll.dll" by its full path only (a relative path is
// refused, and the library's own imports come from its folder and the system folder, never the
// current folder), all 19 entry points looked up by name. The stream callbacks handed to "Open"
// are stdcall functions that call the player's handler and keep its exceptions inside.
#pragma once

#include "music/mpeg_library.h"

namespace velmor::win32 {

class Win32DecoderLoader : public MpegLibraryLoader {
public:
    LoadResult Load(const std::string& path) override;
};

}  // namespace velmor::win32
