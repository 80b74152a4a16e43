// Installs the Windows side of picture loading: the WIC and metafile decoders of the generic
// loader, the GDI caption renderer and the user's date format for captions. Call once at start, on the user-interface thread, before
// the first picture is loaded (velmor.scr's entry point and velmor-render on Windows do).
#pragma once

namespace velmor::win32 {

void InstallWin32PictureServices();

}  // namespace velmor::win32
