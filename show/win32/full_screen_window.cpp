#include "show/win32/full_screen_window.h"

#include <algorithm>

#include "core/random.h"
#include "settings/monitor_settings.h"
#include "show/show_picture_load.h"
#include "show/win32/monitor_list_win32.h"
#include "show/win32/password_win32.h"

namespace velmor::win32 {

const char* const FullScreenWindow::kClassName = "TFullscreenForm";

void SetSaverRunning(bool stop, bool cursor, uintptr_t hostWindow) {
    BOOL previous = FALSE;
    if (stop || hostWindow != 0) {
        SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0);
        if (cursor) ShowCursor(TRUE);
    } else {
        SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, 1, &previous, 0);
        if (cursor) ShowCursor(FALSE);
    }
}

void SetTopmost(HWND window, bool onTop) {
    SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

FullScreenWindow::FullScreenWindow(SaverState& state, const MonitorList* monitors) : state_(state), monitors_(monitors) {
    if (monitors_ == nullptr) {
        ownMonitors_ = std::make_unique<Win32MonitorList>();
        monitors_ = ownMonitors_.get();
    }
}

FullScreenWindow::~FullScreenWindow() {
    // A window destroyed without its close still leaves Windows and the cursor as it found them.
    if (saverRunning_) FormClose();
}

bool FullScreenWindow::Create() {
    FormCreate();
    WindowClassOptions options;
    options.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!RegisterFormClass(kClassName, options)) return false;
    // A tool window: the show has no task-bar button.
    if (!CreateFormWindow(kClassName, "FullscreenForm", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0,
                          GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr))
        return false;
    FormShow();
    return true;
}

void FullScreenWindow::FormCreate() {
    Randomize();
    mouseMoves_.Renew();
}

void FullScreenWindow::FormShow() {
    const SaverSettings& s = state_.setting;
    exitDecided_ = false;
    SetSaverRunning(false, !s.ShowCursor, state_.startup.hostWindow);
    saverRunning_ = true;

    const std::vector<Rect> monitors = monitors_->Monitors();
    const FullScreenPlacement place = PlanFullscreen(
        monitors, s.MonitorMode, BlackMonitors(monitors.size(), monitors_->DisplayNumbers(), ParseMonitorNumbers(s.MonitorsBlack)));
    const Rect& w = place.window;
    SetWindowPos(Handle(), nullptr, w.left, w.top, w.Width(), w.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetFocus(Handle());
    const bool ownShows = std::any_of(place.covers.begin(), place.covers.end(),
                                      [](const MonitorWindow& c) { return c.content == MonitorContent::Show; });
    if (ownShows && !dispenser_) {
        dispenser_ = std::make_unique<PictureDispenser>(
            s.PictureList.size(), s.ImageSequence, s.MonitorShape,
            [this](size_t entry) { return ShapeOfListEntry(state_, entry); });
        // The window's own show is the first screen.
        RECT client{};
        GetClientRect(Handle(), &client);
        dispenser_->AddScreen(client.right, client.bottom);
    }
    SetTopmost(Handle(), true);
    // The covers after the window: a black cover over part of a window spanning every monitor lies
    // above it.
    if (!place.covers.empty()) CreateCoverWindows(place.covers);
    SetTimer(Handle(), kMouseTimerId, kMouseTimerInterval, nullptr);

    try {
        if (!music_) music_ = std::make_unique<ShowMusic>(state_);
        music_->StartMusic();
    } catch (...) {
        // No music is silence, never the end of the show.
    }

    if (!surface_) surface_ = std::make_unique<ShowSurface>(Handle(), state_);
    if (ShowDriver* driver = surface_->Driver()) {
        try {
            driver->Display().StartTransition();
        } catch (...) {
        }
    } else if (place.windowContent == MonitorContent::Show) {
        // With its own show on other monitors, the window's is screen 0 of the dispenser.
        surface_->StartDriver(false, dispenser_.get(), 0);
    }
    if (ShowDriver* driver = surface_->Driver()) driver->RefreshDisplay();
}

ExitSettings FullScreenWindow::CurrentExitSettings() const {
    const SaverSettings& s = state_.setting;
    ExitSettings e;
    e.MouseMove = s.MouseMove;
    e.MousePress = s.MousePress;
    e.KeyboardPress = s.KeyboardPress;
    e.ShowCursor = s.ShowCursor;
    e.OnlyEscKeyExit = s.OnlyEscKeyExit;
    return e;
}

bool FullScreenWindow::FilterQueuedMessage(const MSG& msg) {
    if (Handle() == nullptr || !IsWindowVisible(Handle())) return false;
    const ExitDecision d = DecideExitMessage(CurrentExitSettings(), msg.message, msg.wParam, mouseMoves_.left);
    if (d.tryExit) TryExit();
    return d.handled;
}

void FullScreenWindow::RenewMouseAllowance() { mouseMoves_.Renew(); }

void FullScreenWindow::TryExit() {
    // The close is only posted: input queued before it must not start a second attempt (nor ask
    // for the password again).
    if (exitDecided_) return;
    SetTopmost(Handle(), false);  // the password dialog must be able to come above the show
    ShowCursor(TRUE);
    if (VerifySaverPassword(Handle(), true, state_.startup.hostWindow)) {
        exitDecided_ = true;
        Close();
    } else {
        SetTopmost(Handle(), true);
        // A black cover over part of a window spanning every monitor stays above it.
        for (auto& cover : coverWindows_) SetTopmost(cover->Handle(), true);
    }
    if (!state_.setting.ShowCursor) ShowCursor(FALSE);
    mouseMoves_.Renew();
}

void FullScreenWindow::FormClose() {
    // Each step may fail; the rest is then skipped and the window closes all the same.
    try {
        saverRunning_ = false;
        SetSaverRunning(true, true, state_.startup.hostWindow);
        if (Handle() != nullptr) {
            ShowWindow(Handle(), SW_HIDE);
            KillTimer(Handle(), kMouseTimerId);
        }
        if (music_) music_->StopMusic(true);
        if (ShowDriver* driver = Driver()) {
            driver->PictureTimer().SetEnabled(false);
            driver->Display().StopTransition();
        }
        for (auto& cover : coverWindows_) cover->StopShow();
        FreeCoverWindows();
        if (surface_) surface_->FreeDriver();
        dispenser_.reset();
    } catch (...) {
    }
}

void FullScreenWindow::CreateCoverWindows(const std::vector<MonitorWindow>& covers) {
    if (!coverWindows_.empty()) return;
    MonitorCoverWindow::SetMirrorSource(Handle());
    for (const MonitorWindow& w : covers) {
        auto cover = w.content == MonitorContent::Show && dispenser_
                         ? std::make_unique<MonitorCoverWindow>(state_, *dispenser_)
                         : std::make_unique<MonitorCoverWindow>(w.content == MonitorContent::Mirror);
        if (!cover->Create(w.rect)) continue;
        SetTopmost(cover->Handle(), true);
        coverWindows_.push_back(std::move(cover));
    }
}

void FullScreenWindow::FreeCoverWindows() {
    try {
        coverWindows_.clear();
    } catch (...) {
    }
    MonitorCoverWindow::SetMirrorSource(nullptr);
}

LRESULT FullScreenWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (surface_ && surface_->HandleMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_TIMER:
            if (wParam == kMouseTimerId) {
                RenewMouseAllowance();
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // Also when the request is sent rather than queued: no second screensaver over this one.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
            break;
        case WM_CLOSE:
            FormClose();
            DestroyWindow(Handle());
            return 0;
        case WM_DESTROY:
            if (saverRunning_) FormClose();
            break;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

}  // namespace velmor::win32
