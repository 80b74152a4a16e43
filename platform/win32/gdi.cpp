/*
 * Builds the header that describes Bitmap24 pixels to GDI: 10 x 5 pixels give biHeight -5, and
 * biSizeImage stays 0, as BI_RGB allows.
 */
#include "platform/win32/gdi.h"

namespace velmor::win32 {

BITMAPINFO Bitmap24Info(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as Bitmap24 holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace velmor::win32
