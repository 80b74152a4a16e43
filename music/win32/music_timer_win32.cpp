#include "music/win32/music_timer_win32.h"

#include <windows.h>

#include <map>

namespace velmor::win32 {
namespace {

class Win32MusicTimer;

// Running timers by their id; the user-interface thread is the only one that touches it.
std::map<UINT_PTR, Win32MusicTimer*>& RunningTimers() {
    static std::map<UINT_PTR, Win32MusicTimer*> timers;
    return timers;
}

class Win32MusicTimer : public MusicTimer {
public:
    ~Win32MusicTimer() override { Halt(); }
    void SetInterval(uint32_t milliseconds) override {
        if (milliseconds == interval_) return;
        interval_ = milliseconds;
        Update();
    }
    uint32_t Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        Update();
    }
    bool Enabled() const override { return enabled_; }
    void SetOnTimer(std::function<void()> handler) override {
        handler_ = std::move(handler);
        Update();
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        const auto it = RunningTimers().find(id);
        if (it == RunningTimers().end()) return;
        // A copy: the handler may destroy this timer.
        std::function<void()> handler = it->second->handler_;
        try {
            if (handler) handler();
        } catch (...) {
        }
    }

private:
    // Restarts the system timer so a new interval counts from now, as the show's timers do.
    void Update() {
        Halt();
        if (!enabled_ || interval_ == 0 || !handler_) return;
        id_ = SetTimer(nullptr, 0, interval_, &Win32MusicTimer::Tick);
        if (id_ != 0) RunningTimers()[id_] = this;
    }
    void Halt() {
        if (id_ == 0) return;
        KillTimer(nullptr, id_);
        RunningTimers().erase(id_);
        id_ = 0;
    }

    uint32_t interval_ = 1000;
    bool enabled_ = false;
    std::function<void()> handler_;
    UINT_PTR id_ = 0;
};

}  // namespace

std::unique_ptr<MusicTimer> Win32MusicTimerFactory::CreateTimer() { return std::make_unique<Win32MusicTimer>(); }

}  // namespace velmor::win32
