// Owners for Win32 handles: every handle the program opens has one, and it is released when the
// owner goes out of scope. UniqueHandle<HKEY, RegCloseKey>, UniqueHandle<HANDLE, CloseHandle>, ...
#pragma once

#include <utility>

namespace velmor::win32 {

template <typename H, auto Close, H Invalid = H()>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H h) : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, Invalid)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.h_, Invalid));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    H get() const { return h_; }
    explicit operator bool() const { return h_ != Invalid; }
    H release() { return std::exchange(h_, Invalid); }
    void reset(H h = Invalid) {
        if (h_ != Invalid) Close(h_);
        h_ = h;
    }
    // For APIs that return the handle through a pointer.
    H* put() {
        reset();
        return &h_;
    }

private:
    H h_ = Invalid;
};

}  // namespace velmor::win32
