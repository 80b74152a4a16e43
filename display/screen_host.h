// The seams through which the window-less display component reaches its platform: the parent
// window it paints on (ScreenHost) and the user-interface thread's hand-off service
// (MainThreadDispatcher). The Win32 layer implements both in display/win32/; tests and
// velmor-render use the in-memory ones (tests/support, display/main_thread_queue.h).
#pragma once

#include <cstdint>
#include <functional>

#include "raster/bitmap24.h"
#include "raster/rect.h"

namespace velmor {

class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    // Marks r (parent client coordinates) for repainting without erasing the background.
    virtual void InvalidateParent(const Rect& r) = 0;
    // Repaints the marked part of the parent now (the synchronous update of the control); a host
    // whose parent is marked calls the component's HandlePaint from here.
    virtual void UpdateParent() = 0;
    // Draws the painted client area with its top-left corner at origin (parent coordinates). With
    // transparent on, pixels of transparentColor are left unpainted so the parent shows through.
    virtual void Present(const Bitmap24& buffer, Point origin, bool transparent, ColorRef transparentColor) = 0;
};

// Worker thread priorities, the platform's seven levels.
enum class WorkerPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class MainThreadDispatcher {
public:
    virtual ~MainThreadDispatcher() = default;
    // Runs task on the user-interface thread and returns when it has run (a synchronous hand-off).
    // Called on the user-interface thread itself, it runs the task directly.
    virtual void Synchronize(const std::function<void()>& task) = 0;
    // On the user-interface thread: waits until done() is true, serving every hand-off that arrives
    // meanwhile, so a worker waiting in Synchronize can finish. done() is checked after each served
    // hand-off and after every Wake().
    virtual void ServeUntil(const std::function<bool()>& done) = 0;
    // Wakes a ServeUntil wait so it checks its condition again (any thread).
    virtual void Wake() = 0;
    // One round of the application's message pump (non-threaded animation); serves hand-offs too.
    virtual void ProcessMessages() = 0;
    virtual bool IsMainThread() const = 0;
    // Called by a worker thread on itself before its first step.
    virtual void ApplyThreadPriority(WorkerPriority) {}
    // The millisecond tick count (wraps at 2^32, like GetTickCount).
    virtual uint32_t TickCount() const;
};

}  // namespace velmor
