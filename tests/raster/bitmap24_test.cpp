// Bitmap24's size and pixels stay in step: a resize whose memory cannot be had leaves the bitmap as
// it was, so nothing ever reads a row the bitmap claims but does not hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

#include "raster/bitmap24.h"
#include "tests/support/failing_allocation.h"

namespace velmor {
namespace {

TEST(Bitmap24Test, AFailedResizeLeavesTheBitmapAsItWas) {
    if (!testing::kAllocationsCanFail) GTEST_SKIP() << "no allocation can be made to fail in this build";
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t width, height;
        const char* why;
    };
    const Case cases[] = {
        {1000, 1000, "3 MB the heap refuses"},
        {kMax, kMax, "more bytes than memory can address"},
        {kMax, 1, "a row wider than a 32-bit size_t counts"},
    };
    Bitmap24 b(5, 3);
    b.Fill(0x123456);
    b.SetPixel(4, 2, 0xABCDEF);
    const Bitmap24 before = b;
    const size_t stride = b.Stride();
    for (const Case& c : cases) {
        {
            testing::FailLargeAllocations outOfMemory(1 << 20);
            EXPECT_THROW(b.Resize(c.width, c.height), std::bad_alloc) << c.why;
        }
        EXPECT_EQ(b.Width(), 5) << c.why;
        EXPECT_EQ(b.Height(), 3) << c.why;
        EXPECT_EQ(b.Stride(), stride) << c.why;
        EXPECT_EQ(b.ByteSize(), stride * 3) << c.why;
        EXPECT_EQ(b, before) << c.why;
    }
    // With memory to spare the same bitmap resizes, black.
    b.Resize(1000, 1000);
    EXPECT_EQ(b.ByteSize(), 3000u * 1000u);
    EXPECT_EQ(b.Pixel(999, 999), 0u);
}

}  // namespace
}  // namespace velmor
