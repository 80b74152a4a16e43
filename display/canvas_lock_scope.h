// Holds a canvas lock for the life of a scope, so every way out of a drawing step (an early return,
// an exception) unlocks it.
#pragma once

#include "display/velmor_screen.h"

namespace velmor {

class LockScope {
public:
    explicit LockScope(TCanvasLock& lock) : lock_(lock) { lock_.Lock(); }
    ~LockScope() { lock_.Unlock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

private:
    TCanvasLock& lock_;
};

}  // namespace velmor
