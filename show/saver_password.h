// The Windows screensaver password of the 9x family: the check asked on every exit attempt
// (PASSWORD.CPL "VerifyScreenSavePwd") and the change of run mode /a (MPR.DLL
// "PwdChangePasswordA"). Both libraries are looked up at run time by full path in the system
// folder, never by a bare name that the search path could answer. Every failure is the permissive
// answer: the screensaver may close, the change does nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmor {

// The system services the password code needs; the Win32 side implements it.
class PasswordPlatform {
public:
    virtual ~PasswordPlatform() = default;
    // "Control Panel\desktop" "ScreenSaveUsePassword" of the current user as an integer; nothing
    // when the key or value is missing or does not read as an integer.
    virtual std::optional<int32_t> ScreenSaveUsePassword() = 0;
    virtual std::string SystemFolder() = 0;
    // The cursor's display count raised (true) or lowered (false).
    virtual void ShowCursor(bool show) = 0;
    // Loads the library at libraryPath, calls "VerifyScreenSavePwd" (owner) and releases it; nothing
    // when the library or the entry point is missing or the call fails.
    virtual std::optional<uint32_t> CallVerifyScreenSavePwd(const std::string& libraryPath, uintptr_t owner) = 0;
    // Loads the library, calls "PwdChangePasswordA" ("SCRSAVE", host, 0, 0) and releases it; nothing
    // when the library or entry point is missing.
    virtual std::optional<int32_t> CallPwdChangePassword(const std::string& libraryPath, uintptr_t host) = 0;
};

// true: the screensaver may close. Always false while a host window (preview or /a) is given.
bool VerifySaverPassword(PasswordPlatform& platform, uintptr_t owner, bool cursorHandling, uintptr_t hostWindow);
// The system call's result, or -1 when it was not made.
int32_t ChangeSaverPassword(PasswordPlatform& platform, uintptr_t hostWindow);

}  // namespace velmor
