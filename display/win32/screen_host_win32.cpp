#include "display/win32/screen_host_win32.h"

#include <cstring>
#include <optional>

#include "display/transition_display.h"

namespace velmor {

namespace {

constexpr UINT kServeMessage = WM_APP + 0x2F1;
constexpr wchar_t kDispatcherClass[] = L"TransitionDisplayDispatcher";

BITMAPINFO InfoFor(const Bitmap24& b) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = b.Width();
    info.bmiHeader.biHeight = -b.Height();  // top-down rows, as Bitmap24 holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Releases a window's device context taken with GetDC.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

void DrawTransparent(HDC dc, const Bitmap24& buffer, Point origin, ColorRef transparentColor) {
    BITMAPINFO info = InfoFor(buffer);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr) return;
    std::memcpy(bits, buffer.Data(), buffer.ByteSize());
    HDC memory = CreateCompatibleDC(dc);
    if (memory != nullptr) {
        HGDIOBJ previous = SelectObject(memory, dib);
        TransparentBlt(dc, origin.x, origin.y, buffer.Width(), buffer.Height(), memory, 0, 0, buffer.Width(),
                       buffer.Height(), transparentColor);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    DeleteObject(dib);
}

}  // namespace

void Win32ScreenHost::PaintParent() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(parent_, &ps);
    if (dc == nullptr) return;
    paintDc_ = dc;
    try {
        if (screen_ != nullptr) screen_->HandlePaint();
    } catch (...) {
        // A paint that fails leaves the area as it was; the next frame repaints it.
    }
    paintDc_ = nullptr;
    EndPaint(parent_, &ps);
}

void Win32ScreenHost::InvalidateParent(const Rect& r) {
    RECT rc{r.left, r.top, r.right, r.bottom};
    InvalidateRect(parent_, &rc, FALSE);
}

void Win32ScreenHost::UpdateParent() { UpdateWindow(parent_); }

void Win32ScreenHost::Present(const Bitmap24& buffer, Point origin, bool transparent, ColorRef transparentColor) {
    if (buffer.Empty()) return;
    // Inside the parent's WM_PAINT the component draws on that DC; a repaint outside it takes one.
    HDC dc = paintDc_;
    std::optional<WindowDc> own;
    if (dc == nullptr) {
        own.emplace(parent_);
        dc = own->get();
    }
    if (dc == nullptr) return;
    if (transparent) {
        DrawTransparent(dc, buffer, origin, transparentColor);
        return;
    }
    BITMAPINFO info = InfoFor(buffer);
    SetDIBitsToDevice(dc, origin.x, origin.y, static_cast<DWORD>(buffer.Width()), static_cast<DWORD>(buffer.Height()),
                      0, 0, 0, static_cast<UINT>(buffer.Height()), buffer.Data(), &info, DIB_RGB_COLORS);
}

Win32Dispatcher::Win32Dispatcher() : MainThreadQueue([this] {
    if (window_ != nullptr) PostMessageW(window_, kServeMessage, 0, 0);
}) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Win32Dispatcher::WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kDispatcherClass;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, kDispatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Dispatcher::~Win32Dispatcher() {
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK Win32Dispatcher::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kServeMessage) {
        auto* self = reinterpret_cast<Win32Dispatcher*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr) self->ServePending();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Dispatcher::ProcessMessages() {
    ServePending();
    MSG msg;
    bool any = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (!any) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
}

void Win32Dispatcher::ApplyThreadPriority(TThreadPriority priority) {
    static const int kLevels[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL,
                                  THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                  THREAD_PRIORITY_TIME_CRITICAL};
    SetThreadPriority(GetCurrentThread(), kLevels[static_cast<int>(priority)]);
}

}  // namespace velmor
