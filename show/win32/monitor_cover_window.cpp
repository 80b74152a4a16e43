/*
 * Creates a borderless window over one monitor and gives it either a show surface of its own or a
 * timer that copies the mirror source if the cover mirrors. The mirror source is one handle shared
 * by all covers. StopShow is the common teardown, used by the full-screen window, WM_DESTROY and
 * the destructor.
 */
#include "show/win32/monitor_cover_window.h"

#include "platform/win32/gdi.h"

namespace velmor::win32 {

namespace {
HWND g_mirrorSource = nullptr;
}

const char* const MonitorCoverWindow::kClassName = "TMultiScreenForm";

void MonitorCoverWindow::SetMirrorSource(HWND source) { g_mirrorSource = source; }

MonitorCoverWindow::~MonitorCoverWindow() { StopShow(); }

// The timer and transition stop before the driver they belong to is freed. A step that throws
// still leads to the surface's release, and a second call returns at once.
void MonitorCoverWindow::StopShow() {
    if (!surface_) return;
    try {
        if (ShowDriver* driver = surface_->Driver()) {
            driver->PictureTimer().SetEnabled(false);
            driver->Display().StopTransition();
        }
        surface_->FreeDriver();
    } catch (...) {
    }
    surface_.reset();
}

bool MonitorCoverWindow::Create(const Rect& monitor) {
    WindowClassOptions options;
    options.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!RegisterFormClass(kClassName, options)) return false;
    if (!CreateFormWindow(kClassName, "MultiScreenForm", WS_POPUP, WS_EX_TOOLWINDOW, monitor.left, monitor.top,
                          monitor.Width(), monitor.Height(), nullptr))
        return false;
    // SW_SHOWNA shows the cover without activating it, so the full-screen window keeps the
    // keyboard focus.
    ShowWindow(Handle(), SW_SHOWNA);
    if (state_ != nullptr && dispenser_ != nullptr) {
        // The show is sized by the client area: the monitor's own pixels, since the program is
        // per-monitor aware and the system stretches nothing.
        RECT client{};
        GetClientRect(Handle(), &client);
        try {
            surface_ = std::make_unique<ShowSurface>(Handle(), *state_);
            surface_->StartDriver(false, dispenser_, dispenser_->AddScreen(client.right, client.bottom));
        } catch (...) {
            // A show that cannot be had leaves the monitor black.
            surface_.reset();
        }
        return true;
    }
    // A black cover gets this timer too; its ticks end at the first test in CopyMirrorPicture.
    SetTimer(Handle(), kMirrorTimerId, kMirrorIntervalMs, nullptr);
    return true;
}

void MonitorCoverWindow::CopyMirrorPicture() {
    if (!mirror_ || g_mirrorSource == nullptr || Handle() == nullptr) return;
    RECT from{};
    RECT to{};
    if (!GetClientRect(g_mirrorSource, &from) || !GetClientRect(Handle(), &to)) return;
    const WindowDc source(g_mirrorSource);
    const WindowDc target(Handle());
    if (!source.ok() || !target.ok()) return;
    // Width and height scale separately: 1920 by 1080 onto 1280 by 1024 shrinks to two thirds
    // across but only to about 95 percent down. COLORONCOLOR drops surplus rows and columns
    // instead of blending them.
    SetStretchBltMode(target.get(), COLORONCOLOR);
    // A failed copy is tried again on the next tick.
    StretchBlt(target.get(), 0, 0, to.right, to.bottom, source.get(), 0, 0, from.right, from.bottom, SRCCOPY);
}

LRESULT MonitorCoverWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (surface_ && surface_->HandleMessage(message, wParam, lParam, result)) return result;
    if (message == WM_TIMER && wParam == kMirrorTimerId) {
        CopyMirrorPicture();
        return 0;
    }
    if (message == WM_DESTROY && Handle() != nullptr) {
        KillTimer(Handle(), kMirrorTimerId);
        StopShow();
    }
    return Form::HandleMessage(message, wParam, lParam);
}

}  // namespace velmor::win32
