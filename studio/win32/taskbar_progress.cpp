/*
 * Drives the taskbar button through one COM object that Taskbar() makes on demand and the
 * destructor releases. A failed attempt is remembered in tried_ and not repeated.
 */
#include "studio/win32/taskbar_progress.h"

namespace velmor::studio::win32 {

TaskbarProgress::~TaskbarProgress() {
    if (taskbar_) taskbar_->Release();
}

ITaskbarList3* TaskbarProgress::Taskbar() {
    // Without a window the attempt is not used up, so a call made before Attach does not rule out
    // later ones.
    if (tried_ || !window_) return taskbar_;
    tried_ = true;
    void* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &made)) || !made)
        return nullptr;
    taskbar_ = static_cast<ITaskbarList3*>(made);
    if (FAILED(taskbar_->HrInit())) {
        taskbar_->Release();
        taskbar_ = nullptr;
    }
    return taskbar_;
}

void TaskbarProgress::Show(uint64_t done, uint64_t total) {
    ITaskbarList3* taskbar = Taskbar();
    if (!taskbar) return;
    if (total == 0) {
        taskbar->SetProgressState(window_, TBPF_INDETERMINATE);
        return;
    }
    taskbar->SetProgressState(window_, TBPF_NORMAL);
    // Capped so that the bar never passes its end: 12 of 10 is shown as 10 of 10.
    taskbar->SetProgressValue(window_, done < total ? done : total, total);
}

void TaskbarProgress::Pause() {
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressState(window_, TBPF_PAUSED);
}

void TaskbarProgress::Clear() {
    if (ITaskbarList3* taskbar = tried_ ? taskbar_ : nullptr) taskbar->SetProgressState(window_, TBPF_NOPROGRESS);
}

}  // namespace velmor::studio::win32
