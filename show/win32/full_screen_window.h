// FullScreenWindow: the window of the running screensaver. By the monitor mode it covers the first
// monitor that shows (the primary one unless it stays black) with covers on the others that mirror
// it, or the whole virtual screen as one area, or the first monitor with covers that each run a
// show of their own from the one picture dispenser the window owns. It stays topmost, tells Windows
// a screensaver runs, plays the music once, owns the show driver, the dispenser and the
// MonitorCoverWindow covers, and ends the show by the exit rules after the password check, whichever
// monitor the input came from. Closing it ends the program; everything it started is stopped in
// FormClose.
#pragma once

#include <memory>
#include <vector>

#include "music/win32/show_music.h"
#include "platform/win32/form.h"
#include "show/exit_rules.h"
#include "show/monitor_layout.h"
#include "show/picture_dispenser.h"
#include "show/win32/monitor_cover_window.h"
#include "show/win32/show_surface.h"

namespace velmor::win32 {

// Tells Windows that a screensaver runs (Stop false) or no longer runs, and with Cursor lowers or
// raises the cursor's display count to match. With a host window it only ever says "stopped".
void SetSaverRunning(bool stop, bool cursor, uintptr_t hostWindow);
void SetTopmost(HWND window, bool onTop);

class FullScreenWindow : public Form {
public:
    static const char* const kClassName;
    static constexpr UINT_PTR kMouseTimerId = 1;

    // state: the screensaver the window shows, which must outlive it; monitors: where the window
    // and its covers go (the desktop's own list by default).
    explicit FullScreenWindow(SaverState& state, const MonitorList* monitors = nullptr);
    ~FullScreenWindow() override;

    // FormCreate, the window, FormShow; false when the system refuses the window.
    bool Create();
    // FilterQueuedMessage: every queued message of the application passes here before it is
    // dispatched; true means Handled. Once an exit attempt has ended the show, further input
    // starts no other attempt.
    bool FilterQueuedMessage(const MSG& msg);
    void RenewMouseAllowance();
    void TryExit();

    ShowDriver* Driver() { return surface_ ? surface_->Driver() : nullptr; }
    const std::vector<std::unique_ptr<MonitorCoverWindow>>& CoverWindows() const { return coverWindows_; }
    // The list every monitor's own show draws from; null unless each monitor runs its own show.
    PictureDispenser* Dispenser() { return dispenser_.get(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void CreateCoverWindows(const std::vector<MonitorWindow>& covers);
    void FreeCoverWindows();
    ExitSettings CurrentExitSettings() const;

    MouseMoveAllowance mouseMoves_;

    SaverState& state_;
    const MonitorList* monitors_;
    std::unique_ptr<MonitorList> ownMonitors_;
    std::unique_ptr<PictureDispenser> dispenser_;  // before the covers and the surface that borrow it
    std::unique_ptr<ShowSurface> surface_;
    std::unique_ptr<ShowMusic> music_;
    std::vector<std::unique_ptr<MonitorCoverWindow>> coverWindows_;
    bool saverRunning_ = false;
    bool exitDecided_ = false;  // the password let the show end; the close is on its way
};

}  // namespace velmor::win32
