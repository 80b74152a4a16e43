#include "platform/win32/form.h"

#include "platform/win32/unicode.h"

namespace velmor::win32 {

Form::~Form() {
    if (hwnd_) {
        HWND h = hwnd_;
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        DestroyWindow(h);
    }
}

void Form::Close() {
    if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool Form::RegisterFormClass(const std::string& className, const WindowClassOptions& options) {
    const std::wstring name = Wide(className);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, name.c_str(), &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = options.style;
    wc.lpfnWndProc = &Form::WindowProc;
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

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Form* form = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        form = static_cast<Form*>(cs->lpCreateParams);
        if (form) {
            form->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        }
    }
    if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        LRESULT r = form->HandleMessage(message, wParam, lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        form->hwnd_ = nullptr;
        if (form->mainWindow_) PostQuitMessage(0);
        return r;
    }
    return form->HandleMessage(message, wParam, lParam);
}

void RunMessageLoop() {
    RunFilteredMessageLoop([](const MSG&) { return false; });
}

}  // namespace velmor::win32
