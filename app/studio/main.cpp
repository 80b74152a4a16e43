// velmor-studio.exe entry point: the common controls, COM for the file dialogs, the window, and
// the settings file, packaged screensaver or folder the command line names (what Explorer passes
// when one is dropped on the program).
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/text.h"
#include "picture/win32/picture_services.h"
#include "platform/win32/shell.h"
#include "platform/win32/unicode.h"
#include "studio/win32/studio_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    using namespace velmor;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    win32::InstallWin32PictureServices();

    const std::string folder = ExtractFilePath(win32::ProgramFilePath());
    int exitCode = 0;
    {
        studio::win32::StudioTools tools{folder + "velmor.scr", folder + "mpegdll.dll"};
        if (GetFileAttributesW(win32::Wide(tools.decoderPath).c_str()) == INVALID_FILE_ATTRIBUTES)
            tools.decoderPath.clear();
        studio::win32::StudioWindow window(tools);
        if (window.Create(showCommand)) {
            window.SetMainWindow(true);
            std::vector<std::string> args = SplitCommandLine(win32::ProcessCommandLine());
            if (args.size() > 1) window.OpenPath(args[1]);
            win32::RunFilteredMessageLoop([&window](MSG& msg) { return window.TranslateShortcut(msg); });
        } else {
            exitCode = 1;
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
