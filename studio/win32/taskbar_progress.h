// A long job's progress on the window's taskbar button (ITaskbarList3), beside the status bar's
// bar: the author sees how far a build or a copy is while the Studio is behind other windows. The
// taskbar object is made on first use on the window's thread (COM is initialised there); where the
// shell has none (an old system, a shell without a taskbar) every call does nothing.
#pragma once

#include <cstdint>

#include <windows.h>
#include <shobjidl.h>

namespace velmor::studio::win32 {

class TaskbarProgress {
public:
    TaskbarProgress() = default;
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    void Attach(HWND window) { window_ = window; }
    // done of total (total 0: a job whose size is not known yet, shown as running).
    void Show(uint64_t done, uint64_t total);
    // A job being cancelled: its bar stays where it is, paused.
    void Pause();
    // No job: the button shows no bar.
    void Clear();

private:
    ITaskbarList3* Taskbar();

    HWND window_ = nullptr;
    ITaskbarList3* taskbar_ = nullptr;
    bool tried_ = false;
};

}  // namespace velmor::studio::win32
