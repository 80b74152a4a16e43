// The largest single C allocation (malloc) that the running thread makes while a LargestAllocation
// lives: how the tests see that a decoder never asks for the memory a damaged header claims. Only
// where the test program may stand in for malloc (glibc, without a sanitizer that owns malloc);
// elsewhere Watching() is false and a test skips.
#pragma once

#include <cstddef>

namespace velmor::picture_test {

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    static bool Watching();
    size_t Bytes() const { return largest_; }

private:
    size_t largest_ = 0;
};

}  // namespace velmor::picture_test
