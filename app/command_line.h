// The screensaver command line: splitting the process's command line into arguments the way the
// system always has (blanks separate, double quotes group and are dropped), reading the switches
// into the run mode, and the decision which window a run mode opens. Pure functions, no Win32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/startup_state.h"

namespace velmor {

// The arguments of a command line, the program's own path first. Characters up to and including
// the blank separate arguments; a double quote starts or ends a quoted part and is not kept.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

struct CommandLineSwitches {
    RunMode runMode = RunMode::Settings;
    uintptr_t hostWindow = 0;
    bool captureForeground = false;  // run modes 2 and 3 remember the foreground window at start
};

// Reads the switches (the arguments after the program path). The first argument's first character
// is dropped, whatever it is (one character, not one byte: an en dash before "c" is like "-c"), and
// the next one decides: A with a second argument is the password change, C the settings dialog, P
// with a second argument the preview, anything else the show. A first argument of one character (or
// none) has nothing to decide and opens the settings dialog.
CommandLineSwitches ReadCommandLine(const std::vector<std::string>& arguments);

// A window handle given as text: signed decimal or "$" hexadecimal, 32 bits, sign-extended like a
// Windows handle; 0 when it is not a number.
uintptr_t ReadWindowHandle(const std::string& text);

// 1 flash, 2 video, 3 web when the lower-cased program path contains that word (checked in this
// order, folders included); 0 image otherwise.
uint8_t SaverVariantOf(const std::string& programPath);

enum class StartAction {
    FullScreen,      // FullScreenWindow
    PasswordChange,  // the password service with the host window as parent; no window of ours
    SettingsDialog,  // SettingsDialog
    Preview,         // LivePreviewWindow, or StaticPreviewWindow when the static picture is usable
    Nothing,         // password change without a host window: the program just ends
};

struct DispatchPlan {
    StartAction action = StartAction::SettingsDialog;
    bool initApplication = true;     // the windowing application object is set up
    bool restoreForeground = false;  // give PreviousForeground the foreground back after the loop
};

// What the start sequence does after the load. A packaged ".EXE" copy always shows full screen.
DispatchPlan PlanDispatch(const StartupState& state);

}  // namespace velmor
