#include "largest_allocation.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VELMOR_MALLOC_OWNED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_MALLOC_OWNED 1
#endif
#if defined(__GLIBC__) && !defined(VELMOR_MALLOC_OWNED)
#define VELMOR_WATCH_MALLOC 1
#endif

namespace velmor::picture_test {
namespace {
thread_local size_t* tWatch = nullptr;
}  // namespace

LargestAllocation::LargestAllocation() { tWatch = &largest_; }
LargestAllocation::~LargestAllocation() { tWatch = nullptr; }

#ifdef VELMOR_WATCH_MALLOC
bool LargestAllocation::Watching() { return true; }
#else
bool LargestAllocation::Watching() { return false; }
#endif

}  // namespace velmor::picture_test

#ifdef VELMOR_WATCH_MALLOC
// glibc lets a program replace malloc; this one notes the size and hands the request to glibc's
// own allocator, whose free and realloc then work on the result unchanged.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
    size_t* watch = velmor::picture_test::tWatch;
    if (watch != nullptr && size > *watch) *watch = size;
    return __libc_malloc(size);
}
#endif
