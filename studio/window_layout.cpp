#include "studio/window_layout.h"

#include <algorithm>

namespace velmor::studio {

Rect FitIntoWorkArea(const Rect& wanted, const Rect& workArea) {
    if (workArea.Empty()) return wanted;
    const int32_t width = std::min(std::max(wanted.Width(), 1), workArea.Width());
    const int32_t height = std::min(std::max(wanted.Height(), 1), workArea.Height());
    // Keep the centre asked for where the shrunk window still fits around it; else push it inside.
    const int32_t centreX = wanted.left + wanted.Width() / 2, centreY = wanted.top + wanted.Height() / 2;
    const int32_t left = std::clamp(centreX - width / 2, workArea.left, workArea.right - width);
    const int32_t top = std::clamp(centreY - height / 2, workArea.top, workArea.bottom - height);
    return {left, top, left + width, top + height};
}

ButtonFlow FlowButtons(const std::vector<int32_t>& widths, int32_t left, int32_t top, int32_t right,
                       int32_t rowHeight, int32_t gap) {
    ButtonFlow flow;
    if (widths.empty()) return flow;
    const int32_t rowWidth = std::max(right - left, 1);
    int32_t x = left, y = top;
    flow.rows = 1;
    for (int32_t w : widths) {
        w = std::clamp(w, 1, rowWidth);
        if (x > left && x + w > right) {  // the first button of a row always goes on it
            x = left;
            y += rowHeight + gap;
            ++flow.rows;
        }
        flow.buttons.push_back({x, y, x + w, y + rowHeight});
        x += w + gap;
    }
    flow.height = y + rowHeight - top;
    return flow;
}

}  // namespace velmor::studio
