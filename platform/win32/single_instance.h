// The single-instance lock: the named mutex every copy of the screensaver creates at start. The
// copy that creates it first owns it until it ends; a later copy learns that it already existed.
#pragma once

#include <string>

#include <windows.h>

#include "platform/win32/unique_handle.h"

namespace velmor::win32 {

// The mutex name every Velmor copy shares.
extern const char* const kInstanceMutexName;

class SingleInstanceLock {
public:
    // Creates the mutex (no security attributes, not initially owned). A copy that finds it already
    // existing closes its handle at once.
    explicit SingleInstanceLock(const std::string& name);
    // False when another copy already holds the mutex; this copy must end without doing anything.
    bool IsFirst() const { return first_; }

private:
    UniqueHandle<HANDLE, CloseHandle> mutex_;
    bool first_ = false;
};

}  // namespace velmor::win32
