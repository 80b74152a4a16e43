/*
 * Shows the transition styles as a scrolling grid of cells, each with a looping preview, a tick
 * box and a numbered name. Measure turns DPI, font and client width into a cell size and a column
 * count; painting, hit testing and scrolling derive their positions from those and from scroll_.
 * Input and the timer change the state and invalidate rectangles, and the drawing follows in
 * WM_PAINT. StylePreviews hands rendered frames over as posted messages, matched to the current
 * request by generation. A tick made by the user goes to the parent as WM_COMMAND.
 */
#include "studio/win32/style_grid.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/win32/unicode.h"

namespace velmor::studio::win32 {

namespace {

const wchar_t kGridClass[] = L"VelmorStyleGrid";
// Carries a RenderedFrames pointer in lParam, and whoever takes the message off the queue must
// free it: TakeFrames when it is dispatched, the WM_DESTROY case when it is still waiting.
constexpr UINT kFramesMessage = WM_APP + 1;
constexpr UINT_PTR kPlayTimer = 1;
// With seven frames and the holds below, one loop is 4 + 6 + 7 = 17 ticks, about a second and a
// half.
constexpr UINT kPlayIntervalMs = 90;
// Each preview's frames, a few per style: enough to see the geometry move, little to keep.
constexpr int32_t kFramesPerStyle = 7;
// The loop holds the first picture and the last a while, so the change itself stands out.
constexpr unsigned kHoldFirstTicks = 4, kHoldLastTicks = 7;

struct RenderedFrames {
    uint64_t generation = 0;
    StyleNumber style = 0;
    std::vector<Bitmap24> frames;
};

// IntersectRect treats rectangles that merely share an edge as not overlapping, so a cell ending
// exactly where the area begins is left out.
bool Intersects(const RECT& a, const RECT& b) {
    RECT unused;
    return IntersectRect(&unused, &a, &b) != FALSE;
}

// Measure and PaintCell both take their text from here, so the height reserved belongs to the text
// that is drawn.
std::wstring LabelOf(int style) { return std::to_wstring(style) + L"  " + velmor::win32::Wide(StyleName(style)); }

}  // namespace

// hwnd_ is already null if the parent destroyed the window first, because WM_NCDESTROY clears it.
// Otherwise DestroyWindow runs the WM_DESTROY cleanup now, while the members still exist.
StyleGrid::~StyleGrid() {
    if (hwnd_) DestroyWindow(hwnd_);
}

bool StyleGrid::Create(HWND parent, int id) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class name can be registered only once in a process, so a second grid reuses the
    // registration of the first.
    if (!GetClassInfoExW(instance, kGridClass, &existing)) {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.style = CS_DBLCLKS;
        c.lpfnWndProc = &StyleGrid::WindowProc;
        c.hInstance = instance;
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        c.lpszClassName = kGridClass;
        if (!RegisterClassExW(&c)) return false;
    }
    id_ = id;
    // Passing this lets WindowProc bind the object in WM_NCCREATE, so hwnd_ is set and messages
    // reach HandleMessage before this call returns. previews_ is still null during that time.
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kGridClass, L"Transition styles", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP,
                            0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    if (!hwnd_) return false;
    // The callback holds the window handle and not the grid, so it touches none of the grid's
    // members; the frames reach them through the message queue, on the window's own thread.
    previews_ = std::make_unique<StylePreviews>([window = hwnd_](uint64_t generation, StyleNumber style, std::vector<Bitmap24> frames) {
        auto made = std::make_unique<RenderedFrames>(RenderedFrames{generation, style, std::move(frames)});
        // Ownership passes to the message only once it is posted. If posting fails, made still
        // owns the frames and frees them.
        if (PostMessageW(window, kFramesMessage, 0, reinterpret_cast<LPARAM>(made.get()))) made.release();
    });
    SetTimer(hwnd_, kPlayTimer, kPlayIntervalMs, nullptr);
    Measure();
    return true;
}

// May come before Create: Measure returns at once without a window, and Create measures again with
// the DPI kept here.
void StyleGrid::SetDpi(UINT dpi) {
    if (dpi == dpi_) return;
    dpi_ = dpi;
    rendered_ = false;
    Measure();
    StartPreviewsIfNeeded();
}

void StyleGrid::SetPictures(std::vector<std::string> paths) {
    // An equal list, order included, keeps the previews already rendered instead of starting over.
    if (paths == paths_) return;
    paths_ = std::move(paths);
    rendered_ = false;
    // The previews of the pictures before are no longer the project's: they go at once.
    if (previews_) previews_->Cancel();
    generation_ = 0;  // frames of the cancelled set still on their way are dropped
    for (auto& f : frames_) f.clear();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
    StartPreviewsIfNeeded();
}

// The vector is indexed by style number, so element 0 is ignored and styles past its end count as
// unticked. Unlike Toggle this sends no kTickChanged, so setting the ticks from code does not come
// back to the parent as a user's change.
void StyleGrid::SetTicked(const std::vector<bool>& ticked) {
    for (int s = 1; s <= kStyleCount; ++s) {
        const bool on = static_cast<size_t>(s) < ticked.size() && ticked[static_cast<size_t>(s)];
        if (ticked_[static_cast<size_t>(s)] == on) continue;
        ticked_[static_cast<size_t>(s)] = on;
        if (hwnd_) {
            const RECT r = CellRect(s);
            InvalidateRect(hwnd_, &r, FALSE);
        }
    }
}

LRESULT CALLBACK StyleGrid::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<StyleGrid*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<StyleGrid*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages sent before WM_NCCREATE or after WM_NCDESTROY find no object and get the default
    // handling.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT StyleGrid::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            // The grid uses the font without deleting it here, so the sender has to keep it alive
            // while the grid may paint or measure. A new font can change how labels wrap, hence
            // the new measurement.
            font_ = reinterpret_cast<HFONT>(wParam);
            Measure();
            if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_SIZE:
            Measure();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint fills every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            if (dc) {
                Paint(dc, ps.rcPaint);
                EndPaint(hwnd_, &ps);
            }
            return 0;
        }
        case WM_VSCROLL: {
            RECT client;
            GetClientRect(hwnd_, &client);
            // A page is one line short of the window height, so a strip of the old view stays in
            // sight; in a very low window it is still at least a line.
            const int line = Scale(24), page = std::max<int>(client.bottom - line, line);
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(hwnd_, SB_VERT, &si);
            int y = scroll_;
            switch (LOWORD(wParam)) {
                case SB_LINEUP: y -= line; break;
                case SB_LINEDOWN: y += line; break;
                case SB_PAGEUP: y -= page; break;
                case SB_PAGEDOWN: y += page; break;
                // The position comes from GetScrollInfo because the one packed into wParam has
                // only 16 bits.
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: y = si.nTrackPos; break;
                case SB_TOP: y = 0; break;
                // Any value beyond the end will do, as ScrollTo clamps it.
                case SB_BOTTOM: y = INT32_MAX / 2; break;
                default: break;
            }
            ScrollTo(y);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // Multiplying before dividing keeps the part-notches of fine wheels: a delta of 40 out
            // of 120 moves a third of Scale(72).
            ScrollTo(scroll_ - GET_WHEEL_DELTA_WPARAM(wParam) * Scale(72) / WHEEL_DELTA);
            return 0;
        case WM_GETDLGCODE:
            // Arrows and Space move and tick inside the grid; Tab still leaves it.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The focus rectangle is drawn only while the grid has the focus, so its cell must be
            // repainted both when focus comes and when it goes.
            const RECT r = CellRect(focus_);
            InvalidateRect(hwnd_, &r, FALSE);
            return 0;
        }
        // With CS_DBLCLKS the second of two quick clicks arrives as a double click; handling both
        // alike keeps it from being lost.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd_);
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const int style = StyleAt(p);
            if (style == 0) return 0;
            SetFocusStyle(style);
            // The tick box and the label tick, as a check box's text does; the preview only selects.
            const RECT tick = TickRect(style), label = LabelRect(style);
            if (PtInRect(&tick, p) || PtInRect(&label, p)) Toggle(style);
            return 0;
        }
        case WM_KEYDOWN: {
            RECT client;
            GetClientRect(hwnd_, &client);
            // Counts whole rows only. A client height of 400 with cells 93 high gives 4 rows, so
            // with 3 columns Page Down moves the focus by 12 styles.
            const int rowsInView = std::max(1, static_cast<int>(client.bottom) / std::max(cellHeight_, 1));
            switch (wParam) {
                case VK_LEFT: SetFocusStyle(focus_ - 1); return 0;
                case VK_RIGHT: SetFocusStyle(focus_ + 1); return 0;
                case VK_UP: SetFocusStyle(focus_ - columns_); return 0;
                case VK_DOWN: SetFocusStyle(focus_ + columns_); return 0;
                case VK_PRIOR: SetFocusStyle(focus_ - columns_ * rowsInView); return 0;
                case VK_NEXT: SetFocusStyle(focus_ + columns_ * rowsInView); return 0;
                case VK_HOME: SetFocusStyle(1); return 0;
                case VK_END: SetFocusStyle(kStyleCount); return 0;
                case VK_SPACE: Toggle(focus_); return 0;
                default: break;
            }
            break;
        }
        case WM_CHAR:
            if (wParam == L' ') return 0;  // ticked on the key's press
            break;
        case WM_TIMER:
            if (wParam == kPlayTimer) Tick();
            return 0;
        case kFramesMessage:
            TakeFrames(lParam);
            return 0;
        // The previews must go before the queue is emptied; in the other order, frames posted in
        // between would be left with nobody to free them.
        case WM_DESTROY: {
            KillTimer(hwnd_, kPlayTimer);
            // No worker hands anything over once the previews are gone; what they posted is freed.
            previews_.reset();
            for (MSG m; PeekMessageW(&m, hwnd_, kFramesMessage, kFramesMessage, PM_REMOVE);)
                delete reinterpret_cast<RenderedFrames*>(m.lParam);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Works out the layout from scratch, so it must run after a change of DPI, font or window size.
// With preview 96 by 64, pad 6 and a least width of 140, a client 500 wide gets 500 / 140 = 3
// columns, widened to 166 each; a 13 high label makes the cell 6 + 64 + 4 + 13 + 6 = 93 high.
void StyleGrid::Measure() {
    if (!hwnd_) return;
    const int newWidth = Scale(96), newHeight = Scale(64);
    // Resizing the window does not alter the preview size, so frames are rendered again only when
    // the scaled size really changes.
    if (newWidth != previewWidth_ || newHeight != previewHeight_) {
        previewWidth_ = newWidth;
        previewHeight_ = newHeight;
        rendered_ = false;
    }
    const int pad = Scale(6);
    cellWidth_ = std::max(previewWidth_ + 2 * pad, Scale(140));
    // The label wraps beside the tick box: the cell is as tall as the longest name needs.
    int labelHeight = Scale(13);
    if (HDC dc = GetDC(hwnd_)) {
        HGDIOBJ old = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
        const int labelWidth = cellWidth_ - 2 * pad - Scale(13) - Scale(4);
        for (int s = 1; s <= kStyleCount; ++s) {
            const std::wstring text = LabelOf(s);
            RECT r{0, 0, labelWidth, 0};
            // The wrapping flags must match those in PaintCell, or the measured height would not
            // fit the drawn label.
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            labelHeight = std::max<int>(labelHeight, r.bottom);
        }
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
    }
    cellHeight_ = pad + previewHeight_ + Scale(4) + labelHeight + pad;
    RECT client;
    GetClientRect(hwnd_, &client);
    // At least one column, even when the client is narrower than a cell or has no width yet;
    // CellRect and StyleAt divide by this.
    columns_ = std::max(1, static_cast<int>(client.right) / cellWidth_);
    // The width left over goes to the columns, so the grid fills its width (labels measured at the
    // narrowest width only get shorter).
    cellWidth_ = std::max(cellWidth_, static_cast<int>(client.right) / columns_);
    // Showing or hiding the scroll bar changes the client width and can bring WM_SIZE, and so
    // Measure, back in from here. The layout is complete by now, and nothing after this call
    // overwrites what the inner run worked out.
    UpdateScroll();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void StyleGrid::UpdateScroll() {
    RECT client;
    GetClientRect(hwnd_, &client);
    const int rows = (kStyleCount + columns_ - 1) / columns_;
    const int content = rows * cellHeight_;
    // The outer max comes last, so content shorter than the window gives 0 and not a negative
    // offset.
    scroll_ = std::max(0, std::min(scroll_, content - static_cast<int>(client.bottom)));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range includes its last value, so the furthest position Windows allows is nMax - nPage +
    // 1. Content 1000 in a window 300 high gives 700, the same limit as the clamp above.
    si.nMax = content - 1;
    si.nPage = static_cast<UINT>(std::max<LONG>(client.bottom, 0));
    si.nPos = scroll_;
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

void StyleGrid::ScrollTo(int y) {
    RECT client;
    GetClientRect(hwnd_, &client);
    const int rows = (kStyleCount + columns_ - 1) / columns_;
    y = std::max(0, std::min(y, rows * cellHeight_ - static_cast<int>(client.bottom)));
    if (y == scroll_) return;
    scroll_ = y;
    SetScrollPos(hwnd_, SB_VERT, scroll_, TRUE);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Client coordinates, so cells scrolled off the top have negative values. With 3 columns, cells of
// 166 by 93 and scroll_ 100, style 5 has index 4 and starts at x 166, y 93 - 100 = -7.
RECT StyleGrid::CellRect(int style) const {
    const int i = style - 1;
    const int x = (i % columns_) * cellWidth_, y = (i / columns_) * cellHeight_ - scroll_;
    return {x, y, x + cellWidth_, y + cellHeight_};
}

RECT StyleGrid::PreviewRect(int style) const {
    const RECT c = CellRect(style);
    const int left = c.left + (cellWidth_ - previewWidth_) / 2, top = c.top + Scale(6);
    return {left, top, left + previewWidth_, top + previewHeight_};
}

RECT StyleGrid::TickRect(int style) const {
    const RECT p = PreviewRect(style), c = CellRect(style);
    const int left = c.left + Scale(6), top = p.bottom + Scale(4) + Scale(1);
    return {left, top, left + Scale(13), top + Scale(13)};
}

RECT StyleGrid::LabelRect(int style) const {
    const RECT p = PreviewRect(style), c = CellRect(style), t = TickRect(style);
    return {t.right + Scale(4), p.bottom + Scale(4), c.right - Scale(6), c.bottom - Scale(6)};
}

// The inverse of CellRect, giving 0 where there is no cell: right of the last column or past the
// last style. In the same layout the point (200, 50) is in row 150 / 93 = 1, column 1, so style 1
// * 3 + 1 + 1 = 5.
int StyleGrid::StyleAt(POINT p) const {
    if (p.x < 0 || p.x >= columns_ * cellWidth_) return 0;
    const int row = (p.y + scroll_) / std::max(cellHeight_, 1);
    // Integer division rounds towards zero, so a point just above the content would otherwise
    // count as row 0.
    if (p.y + scroll_ < 0) return 0;
    const int style = row * columns_ + p.x / cellWidth_ + 1;
    return style <= kStyleCount ? style : 0;
}

// Clamps instead of refusing, so the key handler can pass any sum: Up from style 2 with 3 columns
// asks for -1 and lands on 1.
void StyleGrid::SetFocusStyle(int style) {
    style = std::max(1, std::min(style, kStyleCount));
    if (style != focus_) {
        const RECT before = CellRect(focus_);
        InvalidateRect(hwnd_, &before, FALSE);
        focus_ = style;
        const RECT after = CellRect(focus_);
        InvalidateRect(hwnd_, &after, FALSE);
    }
    EnsureVisible(style);
}

// Scrolls by the least amount that helps: a cell cut off above is aligned with the top edge, one
// cut off below with the bottom edge.
void StyleGrid::EnsureVisible(int style) {
    RECT client;
    GetClientRect(hwnd_, &client);
    const RECT c = CellRect(style);
    if (c.top < 0) ScrollTo(scroll_ + c.top);
    else if (c.bottom > client.bottom) ScrollTo(scroll_ + c.bottom - client.bottom);
}

void StyleGrid::Toggle(int style) {
    if (style < 1 || style > kStyleCount) return;
    ticked_[static_cast<size_t>(style)] = !ticked_[static_cast<size_t>(style)];
    const RECT r = CellRect(style);
    InvalidateRect(hwnd_, &r, FALSE);
    // Sent, not posted, and after ticked_ has changed, so a parent that reads the ticks while
    // handling it sees the new state.
    SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(id_, kTickChanged), reinterpret_cast<LPARAM>(hwnd_));
}

void StyleGrid::Paint(HDC dc, const RECT& area) {
    // Drawn off screen first: the previews change ten times a second and must not flicker.
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    if (!bitmap) {
        if (memory) DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // Shifts drawing so that cells keep their client coordinates while the bitmap is only as large
    // as the dirty area: with area.left 200, x 210 lands in bitmap column 10.
    SetViewportOrgEx(memory, -area.left, -area.top, nullptr);
    FillRect(memory, &area, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(memory, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(memory, TRANSPARENT);
    for (int s = 1; s <= kStyleCount; ++s)
        if (Intersects(CellRect(s), area)) PaintCell(memory, s);
    SelectObject(memory, oldFont);
    // BitBlt reads its source in logical coordinates, so the shift has to be undone before copying
    // from 0, 0.
    SetViewportOrgEx(memory, 0, 0, nullptr);
    BitBlt(dc, area.left, area.top, w, h, memory, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void StyleGrid::PaintCell(HDC dc, int style) {
    const size_t index = static_cast<size_t>(style);
    const bool ticked = ticked_[index];
    const RECT p = PreviewRect(style);
    // A thin frame around the preview, so a preview of a dark picture keeps its edge.
    RECT frame{p.left - 1, p.top - 1, p.right + 1, p.bottom + 1};
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    const std::vector<Bitmap24>& frames = frames_[index];
    if (!frames.empty()) {
        // Drawn unscaled at the frame's own size, so frames kept from before a size change are not
        // stretched while they wait to be replaced.
        const Bitmap24& f = frames[FrameAt(frames.size(), tick_)];
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = f.Width();
        info.bmiHeader.biHeight = -f.Height();  // top-down rows, as Bitmap24 holds them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, p.left, p.top, static_cast<DWORD>(f.Width()), static_cast<DWORD>(f.Height()), 0, 0, 0,
                          static_cast<UINT>(f.Height()), f.Data(), &info, DIB_RGB_COLORS);
    } else {
        FillRect(dc, &p, GetSysColorBrush(COLOR_BTNFACE));
    }
    RECT tick = TickRect(style);
    DrawFrameControl(dc, &tick, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (ticked ? DFCS_CHECKED : 0));
    RECT label = LabelRect(style);
    const std::wstring text = LabelOf(style);
    // A style the show may not use is greyed, so the ticked ones stand out in a long grid.
    SetTextColor(dc, GetSysColor(ticked ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_WORDBREAK | DT_NOPREFIX);
    if (style == focus_ && GetFocus() == hwnd_) {
        RECT c = CellRect(style);
        InflateRect(&c, -Scale(2), -Scale(2));
        DrawFocusRect(dc, &c);
    }
}

// Maps the running tick to a frame of the loop. With 7 frames, ticks 0 to 3 show frame 0, ticks 4
// to 9 show frames 1 to 6, and ticks 10 to 16 stay on 6 through the clamp. A single frame also
// works: the clamp then always gives 0.
size_t StyleGrid::FrameAt(size_t frameCount, unsigned tick) const {
    if (frameCount == 0) return 0;
    const unsigned moving = static_cast<unsigned>(frameCount) - 1;
    const unsigned at = tick % (kHoldFirstTicks + moving + kHoldLastTicks);
    if (at < kHoldFirstTicks) return 0;
    return std::min<size_t>(at - kHoldFirstTicks + 1, frameCount - 1);
}

void StyleGrid::Tick() {
    // The timer runs while the grid exists; only a grid in view starts work or repaints.
    if (!IsWindowVisible(hwnd_)) return;
    StartPreviewsIfNeeded();
    const unsigned next = tick_ + 1;
    RECT client;
    GetClientRect(hwnd_, &client);
    for (int s = 1; s <= kStyleCount; ++s) {
        const std::vector<Bitmap24>& frames = frames_[static_cast<size_t>(s)];
        // Cells whose frame stays the same are not repainted, which covers the holds: with 7
        // frames, 10 of the 17 ticks change nothing.
        if (frames.empty() || FrameAt(frames.size(), next) == FrameAt(frames.size(), tick_)) continue;
        const RECT p = PreviewRect(s);
        if (Intersects(p, client)) InvalidateRect(hwnd_, &p, FALSE);
    }
    // Advanced after the comparisons, which need the old value; the invalidated cells are painted
    // later and so use the new one.
    tick_ = next;
}

void StyleGrid::StartPreviewsIfNeeded() {
    // rendered_ means that rendering has been requested for the present pictures and size, not
    // that frames have arrived. While the grid is hidden the request waits, and Tick makes it once
    // the grid is visible.
    if (rendered_ || !previews_ || !hwnd_ || !IsWindowVisible(hwnd_)) return;
    for (auto& f : frames_) f.clear();
    generation_ = previews_->Start(paths_, previewWidth_, previewHeight_, kFramesPerStyle);
    rendered_ = true;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Takes ownership first, so frames turned away below are freed too. Frames from an earlier request
// fail the generation test, and the style test keeps the index into frames_ in range.
void StyleGrid::TakeFrames(LPARAM lParam) {
    std::unique_ptr<RenderedFrames> made(reinterpret_cast<RenderedFrames*>(lParam));
    if (!made || made->generation != generation_ || made->style < 1 || made->style > kStyleCount) return;
    frames_[made->style] = std::move(made->frames);
    const RECT p = PreviewRect(made->style);
    InvalidateRect(hwnd_, &p, FALSE);
}

}  // namespace velmor::studio::win32
