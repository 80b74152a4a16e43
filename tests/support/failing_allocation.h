// An exhausted heap on demand: while a FailLargeAllocations object lives, every allocation through
// the global operator new of at least its size throws std::bad_alloc, as it would when memory runs
// out; smaller ones (the test framework's own) go on as usual. It works by replacing the program's
// global operator new, so include this header in exactly one source file of a test program (a
// second one fails to link).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// ThreadSanitizer's runtime brings its own global operator new, which a program cannot replace: under
// it no allocation can be made to fail, and the tests that need one skip themselves.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMOR_NO_FAILING_ALLOCATION 1
#endif
#endif

namespace velmor::testing {

#ifdef VELMOR_NO_FAILING_ALLOCATION
constexpr bool kAllocationsCanFail = false;
#else
constexpr bool kAllocationsCanFail = true;
#endif

// The smallest allocation that fails; 0 while none does.
inline std::atomic<std::size_t>& FailingAllocationSize() {
    static std::atomic<std::size_t> size{0};
    return size;
}

class FailLargeAllocations {
public:
    explicit FailLargeAllocations(std::size_t atLeast) { FailingAllocationSize() = atLeast; }
    ~FailLargeAllocations() { FailingAllocationSize() = 0; }
    FailLargeAllocations(const FailLargeAllocations&) = delete;
    FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;
};

}  // namespace velmor::testing

#ifndef VELMOR_NO_FAILING_ALLOCATION
void* operator new(std::size_t size) {
    const std::size_t failing = velmor::testing::FailingAllocationSize().load(std::memory_order_relaxed);
    if (failing != 0 && size >= failing) throw std::bad_alloc();
    for (;;) {
        if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

// The non-throwing form too (std::stable_sort's scratch buffer comes from it): its memory must come
// from malloc like the rest, since the replaced operator delete hands every block to free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

// Kept out of line: seen inlined after a new-expression, free() looks mismatched to the compiler,
// which cannot know that this operator new takes its memory from malloc.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
