/*
 * Connects the display component to a Windows message loop. A paint runs from PaintParent through
 * the component and back into Present, with paintDc_ carrying the device context between the two;
 * a null paintDc_ tells Present to fetch its own. Hand-offs take another path: queued work posts a
 * message to a hidden window, whose procedure serves the queue on the thread that created it.
 */
#include "display/win32/screen_host_win32.h"

#include <cstring>
#include <optional>

#include "display/transition_display.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_proc.h"

namespace velmor::win32 {

namespace {

constexpr UINT kServeMessage = WM_APP + 0x2F1;
// The class name of the dispatcher's message window stays as it was: outside tools find windows by it.
constexpr wchar_t kDispatcherClass[] = L"TVelmorscreenDispatcher";

// TransparentBlt reads from a device context, so the frame first goes into a temporary DIB section
// selected into a memory one. Declaration order matters: the selection ends before the context and
// the bitmap are destroyed.
void DrawTransparent(HDC dc, const Bitmap24& buffer, Point origin, ColorRef transparentColor) {
    const BITMAPINFO info = Bitmap24Info(buffer);
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || bits == nullptr) return;
    std::memcpy(bits, buffer.Data(), buffer.ByteSize());
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory) return;
    ScopedSelect select(memory.get(), dib.get());
    if (!select.ok()) return;
    TransparentBlt(dc, origin.x, origin.y, buffer.Width(), buffer.Height(), memory.get(), 0, 0, buffer.Width(),
                   buffer.Height(), transparentColor);
}

}  // namespace

void Win32ScreenHost::PaintParent() {
    PaintDc paint(parent_);
    if (!paint.ok()) return;
    paintDc_ = paint.get();
    try {
        if (screen_ != nullptr) screen_->HandlePaint();
    } catch (...) {
        // A paint that fails leaves the area as it was; the next frame repaints it.
    }
    // Reached after a caught exception too. The context ends with this method, so a handle left
    // here would send a later Present to a dead one.
    paintDc_ = nullptr;
}

void Win32ScreenHost::InvalidateParent(const Rect& r) {
    RECT rc{r.left, r.top, r.right, r.bottom};
    InvalidateRect(parent_, &rc, FALSE);
}

// UpdateWindow sends WM_PAINT directly, and only if some area is invalid, so InvalidateParent has
// to come first.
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
    const BITMAPINFO info = Bitmap24Info(buffer);
    SetDIBitsToDevice(dc, origin.x, origin.y, static_cast<DWORD>(buffer.Width()), static_cast<DWORD>(buffer.Height()),
                      0, 0, 0, static_cast<UINT>(buffer.Height()), buffer.Data(), &info, DIB_RGB_COLORS);
}

Win32MainThreadDispatcher::Win32MainThreadDispatcher() : MainThreadQueue([this] {
    if (window_ != nullptr) PostMessageW(window_, kServeMessage, 0, 0);
}) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &BoundWindowProc<Win32MainThreadDispatcher, &Win32MainThreadDispatcher::WindowMessage>;
    wc.hInstance = instance;
    wc.lpszClassName = kDispatcherClass;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, kDispatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
}

Win32MainThreadDispatcher::~Win32MainThreadDispatcher() {
    if (window_ != nullptr) {
        // DestroyWindow still sends messages to the window procedure, so the binding to this
        // object is cut first.
        UnbindWindow(window_);
        DestroyWindow(window_);
    }
}

LRESULT Win32MainThreadDispatcher::WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kServeMessage) {
        ServePending();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32MainThreadDispatcher::ProcessMessages() {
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
    // Waiting only after an empty pass keeps a polling caller from spinning without slowing a busy
    // queue.
    if (!any) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
}

// The table is indexed by the enum's value, so WorkerPriority has to run from 0 to 6 in its order:
// 3 picks THREAD_PRIORITY_NORMAL. The level goes to the calling thread, so the worker itself has
// to make the call.
void Win32MainThreadDispatcher::ApplyThreadPriority(WorkerPriority priority) {
    static const int kLevels[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL,
                                  THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                  THREAD_PRIORITY_TIME_CRITICAL};
    SetThreadPriority(GetCurrentThread(), kLevels[static_cast<int>(priority)]);
}

}  // namespace velmor::win32
