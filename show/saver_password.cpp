/*
 * Answers whether the screensaver may close and passes on a password change, reaching the system
 * only through PasswordPlatform. Past the host window check, each function holds a default answer
 * that only a completed library call replaces.
 */
#include "show/saver_password.h"

#include "core/text.h"

namespace velmor {

namespace {

std::string SystemLibrary(PasswordPlatform& platform, const char* name) {
    const std::string folder = platform.SystemFolder();
    if (folder.empty()) return {};  // never a bare name the search path would answer
    return IncludeTrailingBackslash(folder) + name;
}

}  // namespace

bool VerifySaverPassword(PasswordPlatform& platform, uintptr_t owner, bool cursorHandling, uintptr_t hostWindow) {
    if (hostWindow != 0) return false;
    bool result = true;
    try {
        const std::optional<int32_t> use = platform.ScreenSaveUsePassword();
        if (!use || *use == 0) return true;
        // Raises the cursor's display count while the password is asked; the matching call below
        // lowers it again, also when no library path was found.
        if (cursorHandling) platform.ShowCursor(true);
        const std::string library = SystemLibrary(platform, "PASSWORD.CPL");
        if (!library.empty()) {
            // An answer of 0x0100 has a zero low byte and keeps the screensaver open, 0x0101 lets
            // it close, and no answer leaves result true.
            const std::optional<uint32_t> answer = platform.CallVerifyScreenSavePwd(library, owner);
            // Only the low byte is the answer (a Boolean of the 16-bit world).
            if (answer) result = (*answer & 0xFF) != 0;
        }
        if (cursorHandling) platform.ShowCursor(false);
    } catch (...) {
        return true;
    }
    return result;
}

int32_t ChangeSaverPassword(PasswordPlatform& platform, uintptr_t hostWindow) {
    int32_t result = -1;
    try {
        const std::string library = SystemLibrary(platform, "MPR.DLL");
        if (library.empty()) return result;
        if (const std::optional<int32_t> r = platform.CallPwdChangePassword(library, hostWindow)) result = *r;
    } catch (...) {
    }
    return result;
}

}  // namespace velmor
