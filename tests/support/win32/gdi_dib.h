// What the GDI oracle tests share: a 24-bit DIB section GDI draws into, a frame drawn by GDI, a
// test picture, and the pixel comparison that names the first difference. Header-only and Windows-only, so the support
// library every test program links (native ones too) stays free of it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "platform/win32/gdi.h"
#include "raster/bitmap24.h"

namespace velmor::testing_gdi {

using UniqueDc = win32::UniqueMemoryDc;
using win32::UniqueBitmap;
using win32::UniqueRegion;

// A 24-bit top-down DIB section selected into its own memory DC: the same row layout as Bitmap24.
// Ok() is false when GDI could not make it; the bits are then never touched.
class Dib {
public:
    Dib(int32_t width, int32_t height) : width_(width), height_(height) {
        const BITMAPINFO info = win32::Bitmap24Info(width, height);
        dc_.reset(CreateCompatibleDC(nullptr));
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<uint8_t*>(bits);
        if (dc_ && bitmap_) previous_ = SelectObject(dc_.get(), bitmap_.get());
    }
    // Sized to the picture and holding it.
    explicit Dib(const Bitmap24& content) : Dib(content.Width(), content.Height()) {
        if (bits_ != nullptr) Load(content);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    ~Dib() {
        if (previous_ != nullptr) SelectObject(dc_.get(), previous_);
    }

    bool Ok() const { return bits_ != nullptr && previous_ != nullptr; }
    HDC Dc() const { return dc_.get(); }

    void Clear() {
        GdiFlush();
        std::memset(bits_, 0, static_cast<size_t>(height_) * Stride());
    }
    void Load(const Bitmap24& b) {
        GdiFlush();
        for (int32_t y = 0; y < height_; ++y) std::memcpy(Row(y), b.Row(y), 3 * static_cast<size_t>(width_));
    }
    Bitmap24 Read() const {
        Bitmap24 b(width_, height_);
        ReadInto(b);
        return b;
    }
    // Into a bitmap of the same size, which keeps its buffer (large allocations are slow under Wine).
    void ReadInto(Bitmap24& b) const {
        GdiFlush();
        for (int32_t y = 0; y < height_; ++y) std::memcpy(b.Row(y), Row(y), 3 * static_cast<size_t>(width_));
    }

private:
    size_t Stride() const { return (3 * static_cast<size_t>(width_) + 3) & ~size_t{3}; }
    uint8_t* Row(int32_t y) const { return bits_ + static_cast<size_t>(y) * Stride(); }

    int32_t width_;
    int32_t height_;
    UniqueDc dc_;
    UniqueBitmap bitmap_;
    uint8_t* bits_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// One frame drawn with GDI: the screen DIB holds the old picture, the new picture is read from its
// own DIB section; stretch copies use COLORONCOLOR, as the show's drawing does.
class GdiFrame {
public:
    GdiFrame(const Bitmap24& old, const Bitmap24& picture)
        : W(picture.Width()), H(picture.Height()), screen_(W, H), picture_(W, H) {
        screen_.Load(old);
        picture_.Load(picture);
        SetStretchBltMode(screen_.Dc(), COLORONCOLOR);
    }
    bool Ok() const { return screen_.Ok() && picture_.Ok(); }

    // D <- S: the canvas's rectangle copy from the new picture.
    void Copy(RECT d, RECT s) { Stretch(d, picture_.Dc(), s); }
    void Same(RECT d) { Copy(d, d); }
    // D <- S from the screen itself, as a push copies the old frame aside.
    void CopyOnScreen(RECT d, RECT s) { Stretch(d, screen_.Dc(), s); }
    // The mirrored copy: the source is clipped to the picture; a mirrored destination has its left
    // edge at its right edge + 1 and its right edge at its left edge - 1 (likewise top and bottom).
    void Mirrored(RECT d, RECT s, bool leftRight, bool topBottom) {
        const RECT bounds{0, 0, W, H};
        RECT clipped{};
        IntersectRect(&clipped, &s, &bounds);
        if (leftRight) d = RECT{d.right + 1, d.top, d.left - 1, d.bottom};
        if (topBottom) d = RECT{d.left, d.bottom + 1, d.right, d.top - 1};
        Copy(d, clipped);
    }
    // Clip-and-draw: the whole new picture through the region.
    void Through(HRGN region) {
        SelectClipRgn(screen_.Dc(), region);
        BitBlt(screen_.Dc(), 0, 0, W, H, picture_.Dc(), 0, 0, SRCCOPY);
        SelectClipRgn(screen_.Dc(), nullptr);
    }
    Bitmap24 Read() const { return screen_.Read(); }

    const int32_t W, H;

private:
    void Stretch(RECT d, HDC from, RECT s) {
        StretchBlt(screen_.Dc(), d.left, d.top, d.right - d.left, d.bottom - d.top, from, s.left, s.top,
                   s.right - s.left, s.bottom - s.top, SRCCOPY);
    }

    Dib screen_;
    Dib picture_;
};

// Every pixel a different colour, so a pixel taken from the wrong place shows.
inline Bitmap24 Pattern(int32_t width, int32_t height, uint8_t tag) {
    Bitmap24 b(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                          static_cast<uint8_t>(tag ^ ((x >> 8) << 4) ^ (y >> 8))));
    return b;
}

// GDI's picture is the rule: the failure counts the pixels that differ and names the first.
inline ::testing::AssertionResult SamePixels(const Bitmap24& gdi, const Bitmap24& ours) {
    if (gdi.Width() != ours.Width() || gdi.Height() != ours.Height()) return ::testing::AssertionFailure() << "sizes differ";
    bool same = true;
    for (int32_t y = 0; y < gdi.Height() && same; ++y)
        same = std::memcmp(gdi.Row(y), ours.Row(y), 3 * static_cast<size_t>(gdi.Width())) == 0;
    if (same) return ::testing::AssertionSuccess();
    int differences = 0;
    std::ostringstream first;
    for (int32_t y = 0; y < gdi.Height(); ++y)
        for (int32_t x = 0; x < gdi.Width(); ++x)
            if (gdi.Pixel(x, y) != ours.Pixel(x, y) && differences++ == 0)
                first << "first at (" << x << ", " << y << "): GDI " << std::hex << gdi.Pixel(x, y) << ", ours "
                      << ours.Pixel(x, y) << std::dec;
    return ::testing::AssertionFailure() << differences << " pixels differ, " << first.str();
}

}  // namespace velmor::testing_gdi
