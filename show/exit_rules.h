// The full-screen window's exit rules as one pure decision: which message taken from the
// application's queue starts an exit attempt, which is swallowed, and how mouse movement counts
// down the allowance of forgiven moves. The Win32 window feeds it every queued message while it is
// visible and acts on the answer.
#pragma once

#include <cstdint>

namespace velmor {

// Window message numbers the rules look at (the Win32 values).
namespace msg {
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kSysKeyDown = 0x0104;
constexpr uint32_t kSysCommand = 0x0112;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLButtonDown = 0x0201;
constexpr uint32_t kRButtonDown = 0x0204;
constexpr uint32_t kMButtonDown = 0x0207;
constexpr uint32_t kMouseWheel = 0x020A;
constexpr uint32_t kScScreensave = 0xF140;
constexpr uint32_t kVkEscape = 27;
}  // namespace msg

// Mouse-move messages forgiven per mouse-timer period (3 s): the 21st within one period ends the show.
constexpr int32_t kMouseMoveAllowance = 20;
constexpr uint32_t kMouseTimerInterval = 3000;

// The mouse moves still forgiven in the present mouse-timer period. The full-screen window owns one:
// the mouse-move rule counts it down, the mouse timer and a failed exit attempt renew it.
struct MouseMoveAllowance {
    int32_t left = kMouseMoveAllowance;
    void Renew() { left = kMouseMoveAllowance; }
};

struct ExitSettings {
    bool MouseMove = false;
    bool MousePress = true;
    bool KeyboardPress = true;
    bool ShowCursor = false;
    bool OnlyEscKeyExit = false;
};

struct ExitDecision {
    bool tryExit = false;  // start one exit attempt (the password check, then close)
    bool handled = false;  // the message is not dispatched any further
};

// True when none of the exit settings is on: then every key still ends the show.
bool NoExitConditionSet(const ExitSettings& s);

// Decides one message. allowance is MouseMoveAllowance::left: counted down by the mouse-move rule.
ExitDecision DecideExitMessage(const ExitSettings& s, uint32_t message, uint64_t wParam, int32_t& allowance);

}  // namespace velmor
