// MonitorCoverWindow: a topmost cover over one further monitor while the show runs. It stays black,
// or every 25 ms copies the full-screen window's picture (the mirror source) scaled onto its own
// client area, or runs a show of its own at the monitor's own pixels, drawing its pictures from the
// full-screen window's dispenser. Input on a cover reaches the full-screen window's exit rules
// through the application's message filter. Owned and freed by the full-screen window.
#pragma once

#include <memory>

#include "platform/win32/form.h"
#include "raster/rect.h"
#include "show/picture_dispenser.h"
#include "show/win32/show_surface.h"

namespace velmor::win32 {

class MonitorCoverWindow : public Form {
public:
    static const char* const kClassName;
    static constexpr UINT_PTR kMirrorTimerId = 1;
    static constexpr UINT kMirrorIntervalMs = 25;

    // mirror: the cover copies the show's window instead of staying black.
    explicit MonitorCoverWindow(bool mirror) : mirror_(mirror) {}
    // A cover with a show of its own: the driver shows `state` (which outlives the cover) and takes
    // its pictures from `dispenser` (the full-screen window's) as a new screen of it.
    MonitorCoverWindow(SaverState& state, PictureDispenser& dispenser) : state_(&state), dispenser_(&dispenser) {}
    ~MonitorCoverWindow() override;
    bool Create(const Rect& monitor);
    void CopyMirrorPicture();
    // The window whose client area every cover copies; none while no show runs.
    static void SetMirrorSource(HWND source);
    // The cover's own show; null for a black or mirroring cover.
    ShowDriver* Driver() { return surface_ ? surface_->Driver() : nullptr; }
    // Stops the own show's timer and transition and frees its driver (the full-screen window's close).
    void StopShow();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool mirror_ = false;
    SaverState* state_ = nullptr;
    PictureDispenser* dispenser_ = nullptr;
    std::unique_ptr<ShowSurface> surface_;
};

}  // namespace velmor::win32
