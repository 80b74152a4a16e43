// Form: one top-level or child window of the program, its window class registered under the form's
// class name (FullScreenWindow, LivePreviewWindow, ...) so tools and tests find it with FindWindow. The
// Form object owns its window: destroying the object destroys the window. A form marked as the main
// window ends the message loop when its window is destroyed.
#pragma once

#include <string>

#include <windows.h>

namespace velmor::win32 {

struct WindowClassOptions {
    HBRUSH background = nullptr;          // nullptr: the form paints everything itself
    HCURSOR cursor = nullptr;             // nullptr: the arrow
    UINT style = CS_HREDRAW | CS_VREDRAW;
};

class Form {
public:
    Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    HWND Handle() const { return hwnd_; }
    // The main window's destruction ends the message loop (and so the program).
    void SetMainWindow(bool main) { mainWindow_ = main; }
    void Close();

protected:
    // Registers the class once per process; false when the system refuses.
    static bool RegisterFormClass(const std::string& className, const WindowClassOptions& options);
    // Creates the window; false when it cannot be created.
    bool CreateFormWindow(const std::string& className, const std::string& caption, DWORD style, DWORD exStyle,
                          int x, int y, int width, int height, HWND parent);
    // Messages not handled here go to DefWindowProc.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Every message of the form's window, through BoundWindowProc.
    LRESULT WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    bool mainWindow_ = false;
};

// Runs the message loop until the main window is destroyed (WM_QUIT).
void RunMessageLoop();

// The same loop with a look at every message taken from the queue before it is dispatched; a
// filter answering true (handled) keeps the message from its window.
template <typename Filter>
void RunFilteredMessageLoop(Filter&& filter) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (filter(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace velmor::win32
