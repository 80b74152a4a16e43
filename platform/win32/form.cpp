/*
 * Ties a Form object to its window: the window is created with the object's address, and its
 * messages then pass through WindowMessage to the virtual HandleMessage. hwnd_ is valid from
 * WM_NCCREATE to WM_NCDESTROY and is null outside that span.
 */
#include "platform/win32/form.h"

#include "platform/win32/unicode.h"
#include "platform/win32/window_proc.h"

namespace velmor::win32 {

Form::~Form() {
    if (hwnd_) {
        HWND h = hwnd_;
        UnbindWindow(h);  // the derived form is gone: its window's last messages are not its own
        hwnd_ = nullptr;
        DestroyWindow(h);
    }
}

void Form::Close() {
    // Posted, not sent, so Close returns before the window handles it.
    if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool Form::RegisterFormClass(const std::string& className, const WindowClassOptions& options) {
    const std::wstring name = Wide(className);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class already registered is kept as it is; the options of a later call with the same name
    // have no effect.
    if (GetClassInfoExW(instance, name.c_str(), &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = options.style;
    wc.lpfnWndProc = &BoundWindowProc<Form, &Form::WindowMessage>;
    wc.hInstance = instance;
    wc.hCursor = options.cursor ? options.cursor : LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = options.background;
    wc.lpszClassName = name.c_str();
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    return RegisterClassExW(&wc) != 0;
}

bool Form::CreateFormWindow(const std::string& className, const std::string& caption, DWORD style, DWORD exStyle,
                            int x, int y, int width, int height, HWND parent) {
    HWND h = CreateWindowExW(exStyle, Wide(className).c_str(), Wide(caption).c_str(), style, x, y, width, height,
                             parent, nullptr, GetModuleHandleW(nullptr), this);
    return h != nullptr;
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Form::WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // CreateWindowExW has not returned yet, but HandleMessage already passes hwnd_ to
    // DefWindowProcW.
    if (message == WM_NCCREATE) hwnd_ = hwnd;
    if (message == WM_NCDESTROY) {
        LRESULT r = HandleMessage(message, wParam, lParam);
        // Cleared only after the handler has run, since default processing still needs the handle.
        hwnd_ = nullptr;
        if (mainWindow_) PostQuitMessage(0);
        return r;
    }
    return HandleMessage(message, wParam, lParam);
}

void RunMessageLoop() {
    RunFilteredMessageLoop([](const MSG&) { return false; });
}

}  // namespace velmor::win32
