// The window-message timers of the music code (the MPEG player's position timer, the controller's
// end-of-track poll) behind a small interface: the Win32 side runs them on the user-interface
// thread's message loop, tests fire them by hand. A timer never fires while disabled or with an
// interval of 0, and stops for good when destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace velmor {

class MusicTimer {
public:
    virtual ~MusicTimer() = default;
    virtual void SetInterval(uint32_t milliseconds) = 0;
    virtual uint32_t Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetOnTimer(std::function<void()> handler) = 0;
};

class MusicTimerFactory {
public:
    virtual ~MusicTimerFactory() = default;
    // A new timer: disabled, interval 1000 ms, no handler.
    virtual std::unique_ptr<MusicTimer> CreateTimer() = 0;
};

}  // namespace velmor
