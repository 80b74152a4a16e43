#include <gtest/gtest.h>

#include "show/exit_rules.h"

namespace velmor {
namespace {

ExitSettings Make(bool mouseMove, bool mousePress, bool keyboardPress, bool showCursor, bool onlyEsc) {
    ExitSettings s;
    s.MouseMove = mouseMove;
    s.MousePress = mousePress;
    s.KeyboardPress = keyboardPress;
    s.ShowCursor = showCursor;
    s.OnlyEscKeyExit = onlyEsc;
    return s;
}

TEST(ExitRulesTest, DecisionTable) {
    struct Case {
        ExitSettings s;
        uint32_t message;
        uint64_t wParam;
        bool tryExit, handled;
    };
    const ExitSettings defaults = Make(false, true, true, false, false);
    const ExitSettings escOnly = Make(true, true, true, false, true);
    const ExitSettings cursor = Make(true, true, false, true, false);
    const ExitSettings none = Make(false, false, false, false, false);
    const ExitSettings mouseOnly = Make(true, false, false, false, false);
    const Case cases[] = {
        {defaults, msg::kKeyDown, 'A', true, false},           // any key ends it; the key still reaches the window
        {defaults, msg::kSysKeyDown, 18, true, false},         // Alt too
        {defaults, msg::kLButtonDown, 0, true, true},          // a click ends it and is swallowed
        {defaults, msg::kRButtonDown, 0, true, true},
        {defaults, msg::kMButtonDown, 0, false, false},        // the middle button never ends it
        {defaults, msg::kMouseWheel, 0, false, false},         // nor the wheel
        {defaults, msg::kKeyUp, 'A', false, false},            // nor a key coming up
        {defaults, msg::kMouseMove, 0, false, false},          // MouseMove clear: moving is ignored
        {escOnly, msg::kKeyDown, msg::kVkEscape, true, false}, // only Esc...
        {escOnly, msg::kSysKeyDown, msg::kVkEscape, true, false},
        {escOnly, msg::kKeyDown, 'A', false, false},           // ...no other key
        {escOnly, msg::kLButtonDown, 0, false, false},         // and no button, whatever MousePress says
        {escOnly, msg::kMouseMove, 0, false, false},
        {cursor, msg::kKeyDown, 'A', true, false},             // ShowCursor: every key, though KeyboardPress is clear
        {cursor, msg::kLButtonDown, 0, false, false},          // but no click
        {cursor, msg::kMouseMove, 0, false, false},            // and no movement
        {none, msg::kKeyDown, 'Q', true, false},               // nothing chosen: a key still ends it
        {none, msg::kLButtonDown, 0, false, false},
        {mouseOnly, msg::kKeyDown, 'Q', false, false},         // MouseMove alone: keys do nothing
        {defaults, msg::kSysCommand, msg::kScScreensave, false, true},  // a second screensaver is refused
        {defaults, msg::kSysCommand, 0xF060, false, false},    // SC_CLOSE passes
    };
    for (const Case& c : cases) {
        int32_t allowance = kMouseMoveAllowance;
        const ExitDecision d = DecideExitMessage(c.s, c.message, c.wParam, allowance);
        EXPECT_EQ(d.tryExit, c.tryExit) << "message " << std::hex << c.message << " wParam " << c.wParam;
        EXPECT_EQ(d.handled, c.handled) << "message " << std::hex << c.message << " wParam " << c.wParam;
    }
}

TEST(ExitRulesTest, TwentyMovesAreForgivenTheTwentyFirstEndsTheShow) {
    ExitSettings s = Make(true, true, true, false, false);
    int32_t allowance = kMouseMoveAllowance;
    for (int i = 1; i <= 20; ++i)
        EXPECT_FALSE(DecideExitMessage(s, msg::kMouseMove, 0, allowance).tryExit) << "move " << i;
    EXPECT_EQ(allowance, 0);
    EXPECT_TRUE(DecideExitMessage(s, msg::kMouseMove, 0, allowance).tryExit);
    // The mouse timer (or a failed exit attempt) gives the allowance back.
    allowance = kMouseMoveAllowance;
    EXPECT_FALSE(DecideExitMessage(s, msg::kMouseMove, 0, allowance).tryExit);
    EXPECT_EQ(allowance, 19);
}

TEST(ExitRulesTest, NoExitConditionSetIsTrueOnlyWithoutAnyExitSetting) {
    EXPECT_TRUE(NoExitConditionSet(Make(false, false, false, true, false)));  // ShowCursor is no exit rule
    EXPECT_FALSE(NoExitConditionSet(Make(true, false, false, false, false)));
    EXPECT_FALSE(NoExitConditionSet(Make(false, false, false, false, true)));
}

}  // namespace
}  // namespace velmor
