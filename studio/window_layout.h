// Geometry of the Studio's window that does not depend on Win32: where the window goes on its
// monitor and how a row of buttons wraps. At 150 % or 200 % scaling the window's natural size can be
// larger than the monitor, and a row of buttons wider than its page; both must stay whole.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/rect.h"

namespace velmor::studio {

// The window's rectangle: width x height (its natural size) shrunk to the work area where it is
// larger, and placed so that it lies inside the work area, centred on where it was asked to be.
Rect FitIntoWorkArea(const Rect& wanted, const Rect& workArea);

// Buttons of the given widths laid out left to right from (left, top), wrapping onto a new row when
// the next one would pass `right`; each row is rowHeight high with `gap` between buttons and rows.
// A button wider than the whole row gets a row of its own (clipped to the row's width).
struct ButtonFlow {
    std::vector<Rect> buttons;
    int32_t rows = 0;
    int32_t height = 0;  // from top to the last row's bottom; 0 with no buttons
};
ButtonFlow FlowButtons(const std::vector<int32_t>& widths, int32_t left, int32_t top, int32_t right,
                       int32_t rowHeight, int32_t gap);

}  // namespace velmor::studio
