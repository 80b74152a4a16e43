// The Win32 layer's shared helpers against the real system: the DIB header GDI reads a Bitmap24
// through, the selection guard, and the window-procedure binding every window of the program uses.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/window_proc.h"
#include "raster/bitmap24.h"

namespace velmor::win32 {
namespace {

// Each pixel its own colour, so a row taken upside down or a row padding read as pixels shows.
Bitmap24 Numbered(int32_t width, int32_t height) {
    Bitmap24 b(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(10 + x), static_cast<uint8_t>(100 + y), 7));
    return b;
}

// GDI draws the bitmap through its header onto a device and reads it back pixel by pixel: widths
// whose rows need 0 to 3 padding bytes, and one row.
TEST(Bitmap24Info, GdiReadsTheRowsTopDownWithTheirPadding) {
    const SIZE sizes[] = {{4, 3}, {5, 3}, {6, 2}, {7, 4}, {3, 1}};
    for (const SIZE s : sizes) {
        const Bitmap24 picture = Numbered(s.cx, s.cy);
        const BITMAPINFO info = Bitmap24Info(picture);
        UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        void* bits = nullptr;
        UniqueBitmap target(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        ASSERT_TRUE(dc && target && bits);
        const ScopedSelect select(dc.get(), target.get());
        ASSERT_TRUE(select.ok());
        ASSERT_EQ(SetDIBitsToDevice(dc.get(), 0, 0, s.cx, s.cy, 0, 0, 0, s.cy, picture.Data(), &info, DIB_RGB_COLORS),
                  s.cy);
        for (int32_t y = 0; y < s.cy; ++y)
            for (int32_t x = 0; x < s.cx; ++x)
                EXPECT_EQ(GetPixel(dc.get(), x, y), picture.Pixel(x, y)) << s.cx << "x" << s.cy << " at " << x << "," << y;
    }
}

TEST(ScopedSelect, PutsBackWhatWasSelectedAndLeavesAFailedSelectionAlone) {
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    UniqueFont font(CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
    ASSERT_TRUE(dc && font);
    const HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_FONT);
    {
        const ScopedSelect select(dc.get(), font.get());
        EXPECT_TRUE(select.ok());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
    {
        const ScopedSelect none(dc.get(), nullptr);
        EXPECT_FALSE(none.ok());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
}

// A window's object, noting the messages it is handed.
class Recorder {
public:
    LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        seen.push_back(message);
        if (message == WM_NCCREATE) window = hwnd;
        if (message == WM_APP) return 1000 + static_cast<LRESULT>(wParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    bool Saw(UINT message) const {
        for (UINT m : seen)
            if (m == message) return true;
        return false;
    }
    std::vector<UINT> seen;
    HWND window = nullptr;
};

constexpr wchar_t kRecorderClass[] = L"VelmorBoundWindowTest";

HWND CreateRecorded(Recorder* object) {
    static const ATOM registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &BoundWindowProc<Recorder, &Recorder::Message>;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kRecorderClass;
        return RegisterClassW(&wc);
    }();
    EXPECT_NE(registered, 0);
    return CreateWindowExW(0, kRecorderClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                           object);
}

// Two windows of one class each reach their own object, from WM_NCCREATE to WM_NCDESTROY; once
// unbound (its object about to go), a window's messages reach no object.
TEST(BoundWindowProc, EachWindowReachesItsOwnObjectUntilUnbound) {
    Recorder first, second;
    HWND a = CreateRecorded(&first);
    HWND b = CreateRecorded(&second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(first.window, a);
    EXPECT_EQ(second.window, b);
    EXPECT_TRUE(first.Saw(WM_NCCREATE) && first.Saw(WM_CREATE));
    EXPECT_EQ(SendMessageW(a, WM_APP, 1, 0), 1001);
    EXPECT_EQ(SendMessageW(b, WM_APP, 2, 0), 1002);
    EXPECT_EQ(BoundObject<Recorder>(a), &first);

    DestroyWindow(a);
    ASSERT_FALSE(first.seen.empty());
    EXPECT_EQ(first.seen.back(), static_cast<UINT>(WM_NCDESTROY)) << "the last message of the window";

    UnbindWindow(b);
    const size_t before = second.seen.size();
    EXPECT_EQ(SendMessageW(b, WM_APP, 3, 0), 0) << "DefWindowProc answers for an unbound window";
    DestroyWindow(b);
    EXPECT_EQ(second.seen.size(), before);
}

// A window made without an object (no creation parameter) is served by DefWindowProc alone.
TEST(BoundWindowProc, AWindowWithoutAnObjectIsTheSystemsAlone) {
    HWND h = CreateRecorded(nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(BoundObject<Recorder>(h), nullptr);
    EXPECT_EQ(SendMessageW(h, WM_APP, 5, 0), 0);
    EXPECT_TRUE(DestroyWindow(h));
}

}  // namespace
}  // namespace velmor::win32
