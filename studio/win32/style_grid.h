// The Transitions tab's grid: the 150 styles as cells, each a small looping preview of the style
// going from one of the project's pictures to another, with the style's number and name and a tick
// box. The previews are rendered once per set of pictures on worker threads (studio/style_previews.h)
// and arrive as posted messages; one timer plays the frames of the cells in view while the grid is
// visible. The tick boxes answer clicks and the keyboard (arrows, Home, End, Page Up/Down move; Space
// ticks); a tick changed by the author is told to the parent as WM_COMMAND with kTickChanged, and
// the owner writes it into the project. User-interface thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "effects/effect_table.h"
#include "raster/bitmap24.h"
#include "studio/style_previews.h"

namespace velmor::studio::win32 {

class StyleGrid {
public:
    // The notification code of WM_COMMAND when the author ticks or unticks a style.
    static constexpr WORD kTickChanged = 1;

    StyleGrid() = default;
    ~StyleGrid();
    StyleGrid(const StyleGrid&) = delete;
    StyleGrid& operator=(const StyleGrid&) = delete;

    bool Create(HWND parent, int id);
    HWND Handle() const { return hwnd_; }

    // The DPI the cells are sized for; the previews are rendered again at the new size.
    void SetDpi(UINT dpi);
    // The pictures the previews run between: the first two of these a decoder reads. A different
    // list cancels the previews underway and drops the ones shown.
    void SetPictures(std::vector<std::string> paths);
    // Ticks, by style number 1..150 (index 0 unused).
    void SetTicked(const std::vector<bool>& ticked);
    bool Ticked(int style) const { return style >= 1 && style <= kStyleCount && ticked_[static_cast<size_t>(style)]; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

    // Cell sizes from the DPI and the font; the scroll range from the client size.
    void Measure();
    void UpdateScroll();
    void ScrollTo(int y);
    // The cell of style in client coordinates (scrolled).
    RECT CellRect(int style) const;
    RECT PreviewRect(int style) const;
    RECT TickRect(int style) const;
    RECT LabelRect(int style) const;
    // The style under a client point, 0 for none.
    int StyleAt(POINT p) const;
    void SetFocusStyle(int style);
    void EnsureVisible(int style);
    void Toggle(int style);
    void Paint(HDC dc, const RECT& area);
    void PaintCell(HDC dc, int style);
    // The frame of a style's loop shown at the timer's count.
    size_t FrameAt(size_t frameCount, unsigned tick) const;
    void Tick();
    // Starts rendering when the grid is in view and its previews are not those of its pictures.
    void StartPreviewsIfNeeded();
    void TakeFrames(LPARAM lParam);

    HWND hwnd_ = nullptr;
    int id_ = 0;
    UINT dpi_ = 96;
    HFONT font_ = nullptr;  // the owner's
    int previewWidth_ = 96, previewHeight_ = 64;
    int cellWidth_ = 132, cellHeight_ = 120, columns_ = 1, scroll_ = 0;
    std::array<bool, kStyleCount + 1> ticked_{};
    int focus_ = 1;
    unsigned tick_ = 0;

    std::unique_ptr<StylePreviews> previews_;
    std::vector<std::string> paths_;
    bool rendered_ = false;  // the previews shown (or underway) are those of paths_ at this size
    uint64_t generation_ = 0;
    std::array<std::vector<Bitmap24>, kStyleCount + 1> frames_;
};

}  // namespace velmor::studio::win32
