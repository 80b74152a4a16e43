/*
 * Turns the process's command line into a decision about what to open, in steps the caller chains.
 * SplitCommandLine yields the arguments, the caller removes the program path, and ReadCommandLine
 * maps the rest to a run mode. The caller stores that in a StartupState, from which PlanDispatch
 * picks the action. The functions share no state, so the order lives entirely in the caller.
 */
#include "app/command_line.h"

#include "core/code_page.h"
#include "core/ini_store.h"
#include "core/text.h"

namespace velmor {

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = commandLine.size();
    for (;;) {
        // Control characters and blanks separate arguments.
        while (i < n && static_cast<unsigned char>(commandLine[i]) <= ' ') ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        // Quotes may open mid-argument: a"b c"d becomes ab cd. An unclosed quote runs to the end
        // of the line.
        while (i < n && (quoted || static_cast<unsigned char>(commandLine[i]) > ' ')) {
            if (commandLine[i] == '"') quoted = !quoted;
            else arg += commandLine[i];
            ++i;
        }
        // Pushed even when empty, so a bare "" still counts as an argument.
        args.push_back(arg);
    }
    return args;
}

uintptr_t ReadWindowHandle(const std::string& text) {
    int32_t value = 0;
    if (!ParseIniInteger(text, value)) return 0;
    // Widening through intptr_t copies the sign bit: -2 becomes 0xFFFFFFFFFFFFFFFE in a 64-bit
    // build.
    return static_cast<uintptr_t>(static_cast<intptr_t>(value));
}

CommandLineSwitches ReadCommandLine(const std::vector<std::string>& arguments) {
    CommandLineSwitches result;
    if (arguments.empty()) return result;
    const std::string first = AsciiUpper(arguments[0]);
    // The switch character is dropped as one character, also when it is not ASCII: an en dash
    // pasted from a web page in place of "-" is several bytes of UTF-8.
    const size_t letter = Utf8CharLength(first, 0);
    // Also keeps the index below in range when the first argument is empty.
    if (letter >= first.size()) return result;
    const bool hasSecond = arguments.size() >= 2;
    // Only this one letter counts, so "/c:1234" configures just as "/c" does.
    switch (first[letter]) {
        case 'A':
            // Without a second argument the defaults stand, which means the settings dialog.
            if (hasSecond) {
                result.runMode = RunMode::Password;
                result.hostWindow = ReadWindowHandle(arguments[1]);
            }
            break;
        case 'C':
            result.runMode = RunMode::Configure;
            result.captureForeground = true;
            break;
        case 'P':
            if (hasSecond) {
                result.runMode = RunMode::Preview;
                result.hostWindow = ReadWindowHandle(arguments[1]);
            }
            break;
        default:
            result.runMode = RunMode::Show;
            result.captureForeground = true;
            break;
    }
    return result;
}

uint8_t SaverVariantOf(const std::string& programPath) {
    const std::string lower = AsciiLower(programPath);
    // The first match wins: "C:\web\flash.scr" gives 1, not 3.
    if (lower.find("flash") != std::string::npos) return 1;
    if (lower.find("video") != std::string::npos) return 2;
    if (lower.find("web") != std::string::npos) return 3;
    return 0;
}

DispatchPlan PlanDispatch(const StartupState& state) {
    DispatchPlan plan;
    // Tested first, so it overrides whatever run mode the switches gave.
    if (state.exeCase) {
        plan.action = StartAction::FullScreen;
        plan.initApplication = false;
        return plan;
    }
    if (state.runMode == RunMode::Password) {
        plan.action = state.hostWindow != 0 ? StartAction::PasswordChange : StartAction::Nothing;
        plan.initApplication = state.hostWindow == 0;
        return plan;
    }
    switch (state.runMode) {
        case RunMode::Settings:
        case RunMode::Configure:
            plan.action = StartAction::SettingsDialog;
            break;
        case RunMode::Show:
            plan.action = StartAction::FullScreen;
            // Zero means no foreground window was captured, so there is none to restore.
            plan.restoreForeground = state.previousForeground != 0;
            break;
        case RunMode::Preview:
            plan.action = StartAction::Preview;
            break;
        case RunMode::Password:
            break;
    }
    return plan;
}

}  // namespace velmor
