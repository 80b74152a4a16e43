// velmor.scr entry point: the start sequence of every run mode. One copy at a time (the named
// mutex), then the command line, the package, the settings, and the one window of the run mode;
// when that window closes the program ends and empties the working folder it owns.
#include <windows.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/debug_line.h"
#include "picture/win32/picture_services.h"
#include "package/media_lists.h"
#include "package/package_locator.h"
#include "package/work_folder.h"
#include "platform/win32/ansi_code_page.h"
#include "platform/win32/form.h"
#include "platform/win32/package_startup.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/unicode.h"
#include "settings/saver_state.h"
#include "settings/settings_load.h"
#include "settings/win32/settings_dialog.h"
#include "show/win32/static_preview_window.h"
#include "show/win32/full_screen_window.h"
#include "show/win32/password_win32.h"
#include "show/win32/live_preview_window.h"

namespace velmor::win32 {
namespace {

// The debug lines go to the system's debug output, where a debugger or a viewer of it reads them;
// in the ANSI code page, the form that every viewer (and Wine's debug channel) shows.
void WriteDebugOutput(const std::string& line) {
    const std::wstring wide = Wide(line + "\n");
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return;
    std::string ansi(static_cast<size_t>(n), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &ansi[0], n, nullptr, nullptr) == n)
        OutputDebugStringA(ansi.c_str());
}

void ReadStartupCommandLine(StartupState& st) {
    st.programPath = ProgramFilePath();
    st.saverVariant = SaverVariantOf(st.programPath);
    std::vector<std::string> args = SplitCommandLine(ProcessCommandLine());
    if (!args.empty()) args.erase(args.begin());  // the program's own path
    const CommandLineSwitches switches = ReadCommandLine(args);
    st.runMode = switches.runMode;
    st.hostWindow = switches.hostWindow;
    if (switches.captureForeground) st.previousForeground = reinterpret_cast<uintptr_t>(GetForegroundWindow());
}

// Runs the message loop of the main window; nothing when it could not be created.
template <typename F>
void RunMainWindow(F& form, bool created) {
    if (!created) return;
    form.SetMainWindow(true);
    RunMessageLoop();
}

void Dispatch(const DispatchPlan& plan, SaverState& state) {
    const StartupState& st = state.startup;
    HWND host = reinterpret_cast<HWND>(st.hostWindow);
    switch (plan.action) {
        case StartAction::FullScreen: {
            FullScreenWindow form(state);
            if (!form.Create()) break;
            form.SetMainWindow(true);
            // The exit rules look at every message the application takes from its queue.
            RunFilteredMessageLoop([&form](const MSG& msg) { return form.FilterQueuedMessage(msg); });
            break;
        }
        case StartAction::SettingsDialog: {
            SettingsDialog form(state);
            if (!form.Create()) break;
            form.SetMainWindow(true);
            RunFilteredMessageLoop([&form](MSG& msg) { return form.DialogMessage(msg); });
            break;
        }
        case StartAction::Preview: {
            // ResolveEntry rewrites Build_StaticImage to the usable path the static preview loads.
            SaverSettings& s = state.setting;
            if (s.Build_UseStaticPreview && ResolveEntry(state, s.Build_StaticImage)) {
                StaticPreviewWindow form(state);
                RunMainWindow(form, form.Create(host));
            } else {
                LivePreviewWindow form(state);
                RunMainWindow(form, form.Create(host));
            }
            break;
        }
        case StartAction::PasswordChange:
            // The Windows 9x password service is asked with the host window as parent; on systems
            // without it there is nothing to change and the program just ends.
            ChangeSaverPassword(st.hostWindow);
            break;
        case StartAction::Nothing:
            break;
    }
    if (plan.restoreForeground) SetForegroundWindow(reinterpret_cast<HWND>(st.previousForeground));
}

}  // namespace
}  // namespace velmor::win32

// The narrow entry point needs no -municode; the command line is read wide through GetCommandLineW.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace velmor;
    using namespace velmor::win32;

    InstallDebugLineWriter(WriteDebugOutput);
    // The one screensaver this process runs, handed to every window of its run mode.
    SaverState state;
    PackageStartOfProcess(state.startup);  // every copy, also one that stops at the mutex

    SingleInstanceLock lock(kInstanceMutexName);
    if (!lock.IsFirst()) return 0;  // another copy runs: no window, nothing loaded
    SetInstanceMutexOwner(true);

    ReadStartupCommandLine(state.startup);
    // The package's names and its settings file are read in the system's ANSI code page alike.
    LocatePackage(state, SystemAnsiCodePage());
    Win32RegistryStore registry;
    Win32SettingsHost shell;
    LoadSettings(state, registry, shell);
    InstallWin32PictureServices();

    Dispatch(PlanDispatch(state.startup), state);

    ClosePackage(state);
    CleanWorkFolder(state.startup);
    return 0;
}
