// Installs the Windows side of picture loading: the WIC and metafile decoders of the generic
// loader and the GDI caption renderer. Call once at start, on the user-interface thread, before
// the first picture is loaded (velmor.scr's entry point and velmor-render on Windows do).
#pragma once

namespace velmor {

void InstallWin32PictureServices();

}  // namespace velmor
