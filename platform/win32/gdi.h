// The GDI side of the Win32 layer in one place: owners for GDI objects and memory device contexts,
// guards for a window's device context, a WM_PAINT and an object selected into a device context,
// and the DIB header that lets GDI read and write a Bitmap24 in place. Every guard undoes exactly
// what it did, at scope exit; one whose acquisition failed does nothing and says so through ok().
#pragma once

#include <windows.h>

#include "platform/win32/unique_handle.h"
#include "raster/bitmap24.h"

namespace velmor::win32 {

using UniqueFont = UniqueHandle<HFONT, DeleteObject>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteObject>;
using UniqueBrush = UniqueHandle<HBRUSH, DeleteObject>;
using UniquePen = UniqueHandle<HPEN, DeleteObject>;
using UniqueRegion = UniqueHandle<HRGN, DeleteObject>;
// A memory device context of CreateCompatibleDC (never one of GetDC, which WindowDc releases).
using UniqueMemoryDc = UniqueHandle<HDC, DeleteDC>;

// A window's device context (GetDC), released to that window at scope exit; nullptr: the screen's.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }
    bool ok() const { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// The device context of one WM_PAINT: BeginPaint now, EndPaint at scope exit.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
    ~PaintDc() {
        if (dc_ != nullptr) EndPaint(hwnd_, &paint_);
    }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }
    bool ok() const { return dc_ != nullptr; }
    const RECT& Area() const { return paint_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object selected into a device context for the guard's lifetime; the object it replaced goes
// back at scope exit. A failed selection (nullptr or HGDI_ERROR) restores nothing.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~ScopedSelect() {
        if (ok()) SelectObject(dc_, old_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    bool ok() const { return old_ != nullptr && old_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// The DIB header of a Bitmap24 of this size: 24 bits, top-down rows (a negative height) padded to
// 4 bytes, B,G,R. SetDIBitsToDevice, StretchDIBits and CreateDIBSection take Bitmap24 rows as they are.
BITMAPINFO Bitmap24Info(int32_t width, int32_t height);
inline BITMAPINFO Bitmap24Info(const Bitmap24& bitmap) { return Bitmap24Info(bitmap.Width(), bitmap.Height()); }

}  // namespace velmor::win32
