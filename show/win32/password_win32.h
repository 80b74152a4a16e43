// The Windows side of the screensaver password: the registry value, the system folder, the cursor
// and the two run-time looked-up services, each library loaded by its full path in the system
// folder and released after the one call.
#pragma once

#include <windows.h>

#include "show/saver_password.h"

namespace velmor::win32 {

class Win32PasswordPlatform : public PasswordPlatform {
public:
    std::optional<int32_t> ScreenSaveUsePassword() override;
    std::string SystemFolder() override;
    void ShowCursor(bool show) override;
    std::optional<uint32_t> CallVerifyScreenSavePwd(const std::string& libraryPath, uintptr_t owner) override;
    std::optional<int32_t> CallPwdChangePassword(const std::string& libraryPath, uintptr_t host) override;
};

// The exit check of the full-screen window, with HostWindow from the start-up state.
bool VerifySaverPassword(HWND owner, bool cursorHandling, uintptr_t hostWindow);
// Run mode /a: the change with HostWindow as parent.
int32_t ChangeSaverPassword(uintptr_t hostWindow);

}  // namespace velmor::win32
