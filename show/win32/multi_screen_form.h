// TMultiScreenForm: a black, topmost cover over one further monitor while the show runs. Every
// 25 ms it copies the full-screen window's picture (the mirror source) scaled onto its own client
// area when ImageSameMonitor is set. Input on a cover reaches the full-screen window's exit rules
// through the application's message filter. Owned and freed by the full-screen window.
#pragma once

#include "platform/win32/form.h"
#include "raster/rect.h"

namespace velmor::win32 {

class TMultiScreenForm : public Form {
public:
    static const char* const kClassName;
    static constexpr UINT_PTR kTimer1Id = 1;
    static constexpr UINT kTimer1Interval = 25;

    // mirror (ImageSameMonitor): the cover copies the show's window instead of staying black.
    explicit TMultiScreenForm(bool mirror) : mirror_(mirror) {}
    bool Create(const Rect& monitor);
    void Timer1Timer();
    // The window whose client area every cover copies; none while no show runs.
    static void SetMirrorSource(HWND source);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool mirror_;
};

}  // namespace velmor::win32
