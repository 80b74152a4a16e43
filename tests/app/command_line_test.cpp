#include <gtest/gtest.h>

#include "app/command_line.h"

namespace velmor {
namespace {

struct SwitchCase {
    std::vector<std::string> args;
    RunMode mode;
    uintptr_t host;
    bool foreground;
};

TEST(ReadCommandLine, DecidesTheRunMode) {
    const SwitchCase cases[] = {
        {{}, RunMode::Settings, 0, false},                        // no arguments: settings dialog
        {{"/c:4712"}, RunMode::Configure, 0, true},               // the number after /c is ignored
        {{"/C"}, RunMode::Configure, 0, true},                     // either case
        {{"/cx"}, RunMode::Configure, 0, true},                    // only the letter counts
        {{"/Config"}, RunMode::Configure, 0, true},                // a word beginning with C
        {{"/s"}, RunMode::Show, 0, true},                          // the show
        {{"/S"}, RunMode::Show, 0, true},
        {{"-S"}, RunMode::Show, 0, true},                          // any first character is dropped
        {{"xs"}, RunMode::Show, 0, true},
        {{"/screen"}, RunMode::Show, 0, true},
        {{"/z"}, RunMode::Show, 0, true},                          // any other switch shows too
        {{"/p", "4712"}, RunMode::Preview, 4712, false},           // preview in host 4712
        {{"/p"}, RunMode::Settings, 0, false},                     // /p alone: settings dialog
        {{"/p:1234"}, RunMode::Settings, 0, false},                // the handle must be a separate argument
        {{"/p", "$1A2B"}, RunMode::Preview, 0x1A2B, false},        // $-hexadecimal handle
        {{"/p", "abc"}, RunMode::Preview, 0, false},               // unreadable handle: preview with host 0
        {{"/a", "4712"}, RunMode::Password, 4712, false},          // password change, parent 4712
        {{"/a", "abc"}, RunMode::Password, 0, false},              // unreadable: nothing to show
        {{"/a"}, RunMode::Settings, 0, false},                     // /a alone: settings dialog
        {{"/A", "$FF"}, RunMode::Password, 255, false},
        {{"/"}, RunMode::Settings, 0, false},                      // one character: like no switch
        {{"s"}, RunMode::Settings, 0, false},                      // one character, even a letter
        {{""}, RunMode::Settings, 0, false},                       // an empty quoted argument
        {{"/s", "extra", "more"}, RunMode::Show, 0, true},         // further arguments do not matter
        // A switch character that is not ASCII is one character, not the first byte of several:
        {{"\xE2\x80\x93" "c"}, RunMode::Configure, 0, true},       // en dash pasted from a web page
        {{"\xE2\x80\x94" "p", "4712"}, RunMode::Preview, 4712, false},  // em dash
        {{"\xC2\xAD" "a", "4712"}, RunMode::Password, 4712, false},  // soft hyphen
        {{"\xE2\x80\x93" "s"}, RunMode::Show, 0, true},
        {{"\xE2\x80\x93"}, RunMode::Settings, 0, false},           // the dash alone is one character
        {{"\xF0\x9F\x98\x80" "c"}, RunMode::Configure, 0, true},  // a character beyond 16 bits
    };
    for (const auto& c : cases) {
        CommandLineSwitches r = ReadCommandLine(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(r.runMode, c.mode) << shown;
        EXPECT_EQ(r.hostWindow, c.host) << shown;
        EXPECT_EQ(r.captureForeground, c.foreground) << shown;
    }
}

TEST(ReadWindowHandle, ReadsSigned32BitHandles) {
    EXPECT_EQ(ReadWindowHandle("4712"), 4712u);
    EXPECT_EQ(ReadWindowHandle("$10"), 16u);
    EXPECT_EQ(ReadWindowHandle("-1"), static_cast<uintptr_t>(-1));  // sign-extended like a handle
    EXPECT_EQ(ReadWindowHandle("4294967296"), 0u);                   // beyond 32 bits
    EXPECT_EQ(ReadWindowHandle(""), 0u);
}

TEST(SplitCommandLine, SeparatesByBlanksAndGroupsByQuotes) {
    EXPECT_EQ(SplitCommandLine("\"C:\\My Savers\\saver.scr\" /p 4712"),
              (std::vector<std::string>{"C:\\My Savers\\saver.scr", "/p", "4712"}));
    EXPECT_EQ(SplitCommandLine("C:\\SAVER.SCR   /s\t"), (std::vector<std::string>{"C:\\SAVER.SCR", "/s"}));
    EXPECT_EQ(SplitCommandLine("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitCommandLine("a x\"y z\"w"), (std::vector<std::string>{"a", "xy zw"}));
    EXPECT_EQ(SplitCommandLine("a \"unclosed b"), (std::vector<std::string>{"a", "unclosed b"}));
    EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST(SaverVariant, ComesFromTheWholeLowerCasedPath) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"C:\\Savers\\saver.scr", 0},            // image
        {"C:\\Savers\\FlashShow.scr", 1},         // flash
        {"C:\\Savers\\My Video.scr", 2},          // any case
        {"C:\\Web Pages\\saver.scr", 3},          // the folder counts too
        {"C:\\web\\video\\flash.scr", 1},         // flash is looked for first
        {"C:\\webvideo.scr", 2},                  // then video, then web
    };
    for (const auto& c : cases) EXPECT_EQ(SaverVariantOf(c.first), c.second) << c.first;
}

struct PlanCase {
    RunMode mode;
    uintptr_t host;
    uintptr_t foreground;
    bool exeCase;
    StartAction action;
    bool initApplication;
    bool restoreForeground;
};

TEST(PlanDispatch, OpensTheWindowOfTheRunMode) {
    const PlanCase cases[] = {
        {RunMode::Settings, 0, 0, false, StartAction::SettingsDialog, true, false},      // no switch
        {RunMode::Configure, 0, 77, false, StartAction::SettingsDialog, true, false},    // /c: no restore
        {RunMode::Show, 0, 77, false, StartAction::FullScreen, true, true},              // /s restores the foreground
        {RunMode::Show, 0, 0, false, StartAction::FullScreen, true, false},              // nothing to restore
        {RunMode::Preview, 4712, 0, false, StartAction::Preview, true, false},           // preview
        {RunMode::Preview, 0, 0, false, StartAction::Preview, true, false},              // preview with host 0
        {RunMode::Password, 4712, 0, false, StartAction::PasswordChange, false, false},  // no window of ours
        {RunMode::Password, 0, 0, false, StartAction::Nothing, true, false},             // /a abc: nothing
        {RunMode::Configure, 0, 77, true, StartAction::FullScreen, false, false},        // packaged .EXE with /c
        {RunMode::Show, 0, 77, true, StartAction::FullScreen, false, false},             // .EXE never restores
    };
    for (const auto& c : cases) {
        StartupState st;
        st.runMode = c.mode;
        st.hostWindow = c.host;
        st.previousForeground = c.foreground;
        st.exeCase = c.exeCase;
        DispatchPlan p = PlanDispatch(st);
        EXPECT_EQ(p.action, c.action) << static_cast<int>(c.mode) << " exe " << c.exeCase;
        EXPECT_EQ(p.initApplication, c.initApplication) << static_cast<int>(c.mode);
        EXPECT_EQ(p.restoreForeground, c.restoreForeground) << static_cast<int>(c.mode);
    }
}

}  // namespace
}  // namespace velmor
