// wintest_show runs its tests; "client CLASS" prints where a window's client area is on screen; with
// "harness W H" it stands in for the Display Properties' monitor
// picture in the end-to-end checks: a magenta window of W x H at (100, 100) whose handle it prints
// (decimal, one line) before it runs its message loop until the window is closed. Once the preview
// is its child the harness stops painting: under Wine the harness's own window surface would be
// flushed over what the child of the other process draws. When asked to close it prints whether
// its child window covers its client area.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

LRESULT CALLBACK HarnessProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND && GetWindow(hwnd, GW_CHILD) != nullptr) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc != nullptr && GetWindow(hwnd, GW_CHILD) == nullptr) {
            HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
            FillRect(dc, &ps.rcPaint, magenta);
            DeleteObject(magenta);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_CLOSE) {
        // What the preview did inside the harness, for the check: its window covers the client area.
        HWND child = GetWindow(hwnd, GW_CHILD);
        RECT client{};
        RECT childRect{};
        GetClientRect(hwnd, &client);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (child == nullptr) {
            std::printf("no child\n");
        } else {
            GetWindowRect(child, &childRect);
            wchar_t cls[64] = {};
            GetClassNameW(child, cls, 63);
            RECT inside{};
            IntersectRect(&inside, &childRect, &client);
            std::printf("child %ls %s\n", cls, EqualRect(&inside, &client) ? "covers" : "does not cover");
        }
        std::fflush(stdout);
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunHarness(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &HarnessProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmorPreviewHarness";
    if (!RegisterClassW(&wc)) return 2;
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"harness", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100,
                                width, height, nullptr, nullptr, wc.hInstance, nullptr);
    if (hwnd == nullptr) return 3;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace

// "client CLASS": the screen position of the client area of the top-level window of that class.
int PrintClientOrigin(const char* className) {
    std::wstring name(className, className + std::strlen(className));
    HWND hwnd = FindWindowW(name.c_str(), nullptr);
    if (hwnd == nullptr) return 1;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    std::printf("%ld %ld\n", origin.x, origin.y);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "client") return PrintClientOrigin(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "harness") return RunHarness(std::atoi(argv[2]), std::atoi(argv[3]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
