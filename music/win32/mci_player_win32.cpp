/*
 * Plays one file at a time through MCI commands and turns the device's completion message into a
 * call of the handler. Open gives device_ its number, Play names a hidden window as the receiver
 * of the notification, and WindowMessage passes that on if it belongs to the open device. Failed
 * commands throw, except in Close and when setting the time format. The window belongs to the
 * thread that makes the player, so that thread must run a message loop.
 */
#include "music/win32/mci_player_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <stdexcept>

#include "platform/win32/unicode.h"
#include "platform/win32/window_proc.h"

namespace velmor::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"VelmorMciNotify";

void Check(MCIERROR error, const char* what) {
    if (error != 0) throw std::runtime_error(what);
}

class Win32MciPlayer : public MciPlayer {
public:
    Win32MciPlayer() {
        // Registered once per process, at the first player. If that fails the result stays 0 and
        // every later player throws here too.
        static const ATOM registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &BoundWindowProc<Win32MciPlayer, &Win32MciPlayer::WindowMessage>;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = kWindowClass;
            return RegisterClassW(&wc);
        }();
        if (registered == 0) throw std::runtime_error("notify window class");
        // A message-only window is never shown and receives no broadcasts.
        window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), this);
        if (window_ == nullptr) throw std::runtime_error("notify window");
    }
    ~Win32MciPlayer() override {
        Close();
        // Notifications still queued for the device die with the window.
        UnbindWindow(window_);
        DestroyWindow(window_);
    }

    void Close() override {
        if (device_ == 0) return;
        // The result is ignored, because the destructor also comes through here and must not
        // throw.
        mciSendCommandW(device_, MCI_CLOSE, MCI_WAIT, 0);
        device_ = 0;
    }
    void SetFileName(const std::string& fileName) override { fileName_ = Wide(fileName); }
    void Open() override {
        Close();
        MCI_OPEN_PARMSW open{};
        open.lpstrElementName = fileName_.c_str();
        Check(mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)), "open");
        // Set only after a successful open, so after a failure device_ is still 0 and Play, Stop
        // and the status calls throw.
        device_ = open.wDeviceID;
        MCI_SET_PARMS set{};
        set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
        // A refusal is ignored: position and length then share the device's own format, so they
        // can still be compared.
        mciSendCommandW(device_, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&set));
    }
    void Play() override {
        MCI_PLAY_PARMS play{};
        play.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
        // Without MCI_WAIT the command returns while the track plays, and the end arrives later as
        // MM_MCINOTIFY.
        Check(mciSendCommandW(Device(), MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)), "play");
    }
    void Stop() override { Check(mciSendCommandW(Device(), MCI_STOP, MCI_WAIT, 0), "stop"); }
    MciMode Mode() override {
        switch (Status(MCI_STATUS_MODE)) {
            case MCI_MODE_STOP: return MciMode::Stopped;
            case MCI_MODE_PLAY: return MciMode::Playing;
            case MCI_MODE_RECORD: return MciMode::Recording;
            case MCI_MODE_SEEK: return MciMode::Seeking;
            case MCI_MODE_PAUSE: return MciMode::Paused;
            case MCI_MODE_OPEN: return MciMode::Open;
            default: return MciMode::NotReady;
        }
    }
    int32_t Position() override { return static_cast<int32_t>(Status(MCI_STATUS_POSITION)); }
    int32_t Length() override { return static_cast<int32_t>(Status(MCI_STATUS_LENGTH)); }
    void SetOnNotify(std::function<void()> handler) override { onNotify_ = std::move(handler); }

private:
    MCIDEVICEID Device() const {
        // Stops a command from being sent with device number 0 before Open or after Close.
        if (device_ == 0) throw std::runtime_error("no device open");
        return device_;
    }
    DWORD_PTR Status(DWORD item) {
        MCI_STATUS_PARMS status{};
        status.dwItem = item;
        Check(mciSendCommandW(Device(), MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)),
              "status");
        return status.dwReturn;
    }

    LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == MM_MCINOTIFY) {
            // Only the device now open: a notification of a device closed since is stale.
            if (device_ != 0 && static_cast<MCIDEVICEID>(lParam) == device_) {
                // A copy: the handler may free this player (the next track of a packaged saver).
                std::function<void()> handler = onNotify_;
                // No exception may pass through a window procedure into the system's code.
                try {
                    if (handler) handler();
                } catch (...) {
                }
            }
            // After the handler no member may be touched, since this object may already be
            // destroyed.
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    MCIDEVICEID device_ = 0;
    std::wstring fileName_;
    std::function<void()> onNotify_;
};

}  // namespace

// Failure to make the window comes back as null, which PlayMci checks before using the player.
std::unique_ptr<MciPlayer> CreateWin32MciPlayer() {
    try {
        return std::make_unique<Win32MciPlayer>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace velmor::win32
