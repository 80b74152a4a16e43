/*
 * Judges each message from the settings alone, except mouse moves, which also depend on the
 * caller's allowance; that counter is the only state carried from call to call.
 */
#include "show/exit_rules.h"

namespace velmor {

bool NoExitConditionSet(const ExitSettings& s) {
    return !s.MouseMove && !s.MousePress && !s.KeyboardPress && !s.OnlyEscKeyExit;
}

ExitDecision DecideExitMessage(const ExitSettings& s, uint32_t message, uint64_t wParam, int32_t& allowance) {
    ExitDecision d;
    switch (message) {
        case msg::kKeyDown:
        case msg::kSysKeyDown:
            // Esc-only overrides the other key settings. Without it, a key can still be ignored:
            // with MouseMove alone on, all three terms are false.
            if (s.OnlyEscKeyExit)
                d.tryExit = wParam == msg::kVkEscape;
            else
                d.tryExit = s.ShowCursor || s.KeyboardPress || NoExitConditionSet(s);
            break;
        case msg::kMouseMove:
            if (s.ShowCursor || s.OnlyEscKeyExit || !s.MouseMove) break;
            // The count stops at 0, so further moves keep asking to exit until the caller renews
            // it.
            if (allowance > 0)
                --allowance;
            else
                d.tryExit = true;
            break;
        case msg::kLButtonDown:
        case msg::kRButtonDown:
            if (s.ShowCursor || s.OnlyEscKeyExit || !s.MousePress) break;
            d.tryExit = true;
            d.handled = true;
            break;
        // The system uses the low four bits of wParam itself, so they are masked off: 0xF142 still
        // matches 0xF140.
        case msg::kSysCommand:
            // A request to start a screensaver while this one runs is swallowed.
            d.handled = (wParam & 0xFFF0) == msg::kScScreensave;
            break;
        default:
            break;
    }
    return d;
}

}  // namespace velmor
