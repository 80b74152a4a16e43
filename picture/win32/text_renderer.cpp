#include "picture/win32/text_renderer.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/unicode.h"
#include "platform/win32/gdi.h"

namespace velmor::win32 {
namespace {

int ScreenPixelsPerInch() {
    WindowDc screen(nullptr);
    const int dpi = screen.ok() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}

// A font as the platform's font object makes it: the height in points becomes a negative pixel
// height (character height without internal leading) at the screen's resolution.
UniqueFont MakeFont(const CaptionFont& font) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(font.Size, ScreenPixelsPerInch(), 72);
    lf.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (font.Style & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = font.Charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    std::wstring face = Wide(font.Name);
    if (face.size() >= LF_FACESIZE) face.resize(LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * sizeof(wchar_t));
    return UniqueFont(CreateFontIndirectW(&lf));
}

// System colours (high byte 0x80) name a colour of the desktop scheme.
COLORREF ToRgb(ColorRef c) {
    if ((c & 0xFF000000u) == 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFF));
    return c & 0xFFFFFF;
}

}  // namespace

bool GdiCaptionTextRenderer::Measure(const CaptionFont& font, const std::string& text, TextExtent& extent) const {
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    UniqueFont f = MakeFont(font);
    if (!dc || !f) return false;
    ScopedSelect selectFont(dc.get(), f.get());
    if (!selectFont.ok()) return false;
    const std::wstring wide = Wide(text);
    SIZE size{};
    if (!GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size)) return false;
    extent.width = size.cx;
    extent.height = size.cy;
    return true;
}

bool GdiCaptionTextRenderer::Draw(Bitmap24& target, int32_t x, int32_t y, const CaptionFont& font,
                                  const std::string& text) const {
    if (target.Empty()) return true;
    // A DIB section with the Bitmap24 layout (24 bits, top-down, rows padded to 4 bytes): the
    // picture goes in, GDI draws the text over it, the result comes back.
    const BITMAPINFO bi = Bitmap24Info(target);
    void* bits = nullptr;
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return false;
    UniqueBitmap section(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueFont f = MakeFont(font);
    if (!section || bits == nullptr || !f) return false;
    std::memcpy(bits, target.Data(), target.ByteSize());
    {
        ScopedSelect selectBitmap(dc.get(), section.get());
        ScopedSelect selectFont(dc.get(), f.get());
        if (!selectBitmap.ok() || !selectFont.ok()) return false;
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), ToRgb(font.Color));
        SetTextAlign(dc.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const std::wstring wide = Wide(text);
        if (!TextOutW(dc.get(), x, y, wide.c_str(), static_cast<int>(wide.size()))) return false;
        GdiFlush();
    }
    std::memcpy(target.Data(), bits, target.ByteSize());
    return true;
}

}  // namespace velmor::win32
