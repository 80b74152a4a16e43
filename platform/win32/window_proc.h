// The one way from a window to the C++ object that serves its messages. The object goes to
// CreateWindowEx as the creation parameter; BoundWindowProc binds it to the window at WM_NCCREATE
// (the window's GWLP_USERDATA) and unbinds it after WM_NCDESTROY, the window's last message.
// Messages that arrive while no object is bound (WM_GETMINMAXINFO comes before WM_NCCREATE, and a
// window created without an object) go to DefWindowProc. An object that dies before its window
// calls UnbindWindow first, so the window's last messages never reach a destroyed object.
//
//   wc.lpfnWndProc = &BoundWindowProc<Player, &Player::WindowMessage>;
//   CreateWindowExW(..., /*lpParam*/ this);
#pragma once

#include <windows.h>

namespace velmor::win32 {

// The object bound to the window; nullptr when none is.
template <typename T>
T* BoundObject(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// From now on the window's messages go to DefWindowProc.
inline void UnbindWindow(HWND hwnd) {
    if (hwnd != nullptr) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

template <typename T, LRESULT (T::*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK BoundWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    T* object = BoundObject<T>(hwnd);
    if (message == WM_NCCREATE) {
        object = static_cast<T*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (object != nullptr) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    if (object == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = (object->*Handler)(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) UnbindWindow(hwnd);
    return result;
}

}  // namespace velmor::win32
