#include "settings/win32/distribute_config_form.h"

#include "platform/win32/unicode.h"
#include "settings/saver_setting.h"

namespace velmor::win32 {

const char* const TDistributeConfigForm::kClassName = "TDistributeConfigForm";
const char* const TDistributeConfigForm::kCaption = "Razud Adeda Setting";

bool TDistributeConfigForm::Create() {
    WindowClassOptions options;
    options.background = GetSysColorBrush(COLOR_BTNFACE);
    if (!RegisterFormClass(kClassName, options)) return false;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT r{0, 0, 503, 350};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    if (!CreateFormWindow(kClassName, kCaption, style, exStyle, x, y, width, height, nullptr)) return false;
    // The screensaver's title line (ScrName); the rest of the dialog's controls come with the dialog.
    CreateWindowExW(WS_EX_TRANSPARENT, L"Static", Wide(SaverSetting().ScrName).c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                    28, 24, 228, 26, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    return true;
}

}  // namespace velmor::win32
