#include <gtest/gtest.h>

#include <new>
#include <thread>

#include "display/transition_display.h"
#include "screen_doubles.h"
#include "tests/support/failing_allocation.h"

namespace velmor {
namespace {

using testing::PatternBitmap;
using testing::RecordingHost;
using testing::SolidBitmap;

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() : screen(&host, queue) { host.screen = &screen; }

    // Shows picture as the last frame of a finished transition (no effect).
    void ShowFrame(const Bitmap24& picture) {
        screen.SetPicture(picture);
        screen.SetStyle(0);
        screen.SetThreaded(false);
        screen.StartTransition();
        ASSERT_FALSE(screen.Busy());
    }

    RecordingHost host;
    MainThreadQueue queue;
    TransitionDisplay screen;
};

TEST_F(ScreenTest, InitialValues) {
    EXPECT_EQ(screen.Step(), 4);
    EXPECT_EQ(screen.Delay(), 30);
    EXPECT_EQ(screen.Style(), 101);
    EXPECT_FALSE(screen.Reverse());
    EXPECT_FALSE(screen.Manual());
    EXPECT_TRUE(screen.Threaded());
    EXPECT_EQ(screen.ThreadPriority(), WorkerPriority::tpNormal);
    EXPECT_EQ(screen.Progress(), 0);
    EXPECT_FALSE(screen.Busy());
    EXPECT_EQ(screen.Bounds(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(screen.Color(), kDefaultWindowColor);
    EXPECT_TRUE(screen.ScreenBitmap().Empty());
    EXPECT_EQ(screen.OldBitmap(), nullptr);
    EXPECT_FALSE(screen.HasPicture());
    EXPECT_FALSE(screen.Transparent());
    EXPECT_EQ(screen.TransparentColor(), 0u);
}

TEST_F(ScreenTest, StepIsClampedToOneToHundred) {
    struct Case {
        uint16_t assigned, stored;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {57, 57}, {100, 100}, {250, 100}, {65535, 100}};
    for (const Case& c : cases) {
        screen.SetStep(c.assigned);
        EXPECT_EQ(screen.Step(), c.stored) << c.assigned;
    }
}

// The frame is centred in the client area, the colour around it, and it moves to the new centre when
// the component is resized.
TEST_F(ScreenTest, PaintsTheColourAroundTheCentredFrame) {
    screen.SetBounds(0, 0, 200, 200);
    screen.SetColor(0x0000FF);
    ShowFrame(SolidBitmap(400, 100, 0x00FF00));
    screen.HandlePaint();
    const Bitmap24& painted = host.lastPresented;
    ASSERT_EQ(painted.Width(), 200);
    EXPECT_EQ(painted.Pixel(100, 49), 0x0000FFu);  // Color above the picture
    EXPECT_EQ(painted.Pixel(0, 50), 0x00FF00u);    // cut at both sides
    EXPECT_EQ(painted.Pixel(199, 149), 0x00FF00u);
    EXPECT_EQ(painted.Pixel(100, 150), 0x0000FFu);
    screen.SetBounds(0, 0, 400, 300);
    EXPECT_EQ(screen.PictureRect(), (Rect{0, 100, 400, 200}));
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 99), 0x0000FFu);
    EXPECT_EQ(host.lastPresented.Pixel(0, 100), 0x00FF00u);
}

TEST_F(ScreenTest, CentredPictureLargerThanTheControlIsCutEquallyOnBothSides) {
    screen.SetBounds(0, 0, 100, 100);
    const Bitmap24 picture = PatternBitmap(140, 120, 3);
    ShowFrame(picture);
    EXPECT_EQ(screen.PictureRect(), (Rect{-20, -10, 120, 110}));
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), picture.Pixel(20, 10));
    EXPECT_EQ(host.lastPresented.Pixel(99, 99), picture.Pixel(119, 109));
}

TEST_F(ScreenTest, RepaintBetweenTransitionsShowsTheLastFrameOnTheColour) {
    screen.SetColor(0x222222);
    ShowFrame(SolidBitmap(30, 20, 0xABCDEF));
    screen.SetBounds(5, 6, 60, 40);
    screen.SetTransparent(true, 0x222222);
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(15, 10), 0xABCDEFu);
    EXPECT_EQ(host.lastPresented.Pixel(44, 29), 0xABCDEFu);
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), 0x222222u);
    EXPECT_EQ(host.lastPresented.Pixel(59, 39), 0x222222u);
    EXPECT_EQ(host.lastOrigin, (Point{5, 6}));
    EXPECT_TRUE(host.lastTransparent);
    EXPECT_EQ(host.lastTransparentColor, 0x222222u);
}

// Memory running out for a large picture leaves everything shown as it was: the transition fails
// to its caller (the show driver then skips the picture), and a paint at a size the buffer cannot
// have is skipped rather than drawn into a buffer that only claims that size.
TEST_F(ScreenTest, OutOfMemoryLeavesTheFrameAndThePaintBufferAsTheyWere) {
    if (!testing::kAllocationsCanFail) GTEST_SKIP() << "no allocation can be made to fail in this build";
    screen.SetBounds(0, 0, 80, 60);
    screen.SetColor(0x0000FF);
    ShowFrame(SolidBitmap(40, 30, 0x00FF00));
    screen.HandlePaint();
    const Bitmap24 frame = screen.ScreenBitmap();
    const Rect place = screen.PictureRect();
    const Bitmap24 painted = screen.PaintBuffer();
    const int presents = host.presents;

    screen.SetPicture(SolidBitmap(800, 600, 0xFF0000));  // 1.44 MB for each bitmap
    screen.SetBounds(0, 0, 800, 600);
    {
        testing::FailLargeAllocations outOfMemory(1 << 20);
        EXPECT_THROW(screen.StartTransition(), std::bad_alloc);
        EXPECT_NO_THROW(screen.HandlePaint());
    }
    EXPECT_FALSE(screen.Busy());
    EXPECT_EQ(screen.OldBitmap(), nullptr);
    EXPECT_EQ(screen.NewBitmap(), nullptr);
    EXPECT_EQ(screen.ScreenBitmap(), frame);
    EXPECT_EQ(screen.PictureRect(), place.Offset(360, 270)) << "moved to the centre of the new size only";
    EXPECT_EQ(screen.PaintBuffer(), painted);
    EXPECT_EQ(host.presents, presents) << "nothing presented from a buffer of another size";

    // With memory to spare the same picture comes in.
    screen.StartTransition();
    EXPECT_EQ(screen.ScreenBitmap(), SolidBitmap(800, 600, 0xFF0000));
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Width(), 800);
}

TEST_F(ScreenTest, ClearFrameLeavesOnlyTheColourButNotWhileBusy) {
    screen.SetBounds(0, 0, 30, 20);
    ShowFrame(SolidBitmap(30, 20, 0xABCDEF));
    screen.SetManual(true);
    screen.SetPicture(SolidBitmap(30, 20, 0x123456));
    screen.StartTransition();
    ASSERT_TRUE(screen.Busy());
    const Bitmap24 shown = screen.ScreenBitmap();
    screen.ClearFrame();
    EXPECT_EQ(screen.ScreenBitmap(), shown);
    screen.StopTransition();
    host.invalidated.clear();
    screen.ClearFrame();
    EXPECT_TRUE(screen.ScreenBitmap().Empty());
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{0, 0, 30, 20}}));
}

TEST_F(ScreenTest, PaintIsIgnoredOffTheMainThreadAndWhilePainting) {
    ShowFrame(SolidBitmap(30, 20, 0xABCDEF));
    const int before = host.presents;
    std::thread([&] { screen.HandlePaint(); }).join();
    EXPECT_EQ(host.presents, before);
    host.screen = nullptr;
    int nested = 0;
    struct NestingHost : RecordingHost {
        TransitionDisplay* target = nullptr;
        int* count = nullptr;
        void Present(const Bitmap24& b, Point o, bool t, ColorRef c) override {
            ++*count;
            RecordingHost::Present(b, o, t, c);
            target->HandlePaint();  // a nested WM_PAINT while painting is dropped
        }
    } nesting;
    TransitionDisplay other(&nesting, queue);
    nesting.target = &other;
    nesting.count = &nested;
    other.HandlePaint();
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(other.Painting());
    EXPECT_EQ(TransitionDisplay::HandleEraseBackground(), 1);
}

// Frames invalidate rectangles of picture coordinates, mapped onto the parent through the centred
// place of the picture and the component's position.
TEST_F(ScreenTest, InvalidationIsMappedOntoTheParent) {
    struct Case {
        Rect bounds;
        Rect expected;  // style 1 at progress 25 changes (30, 0, 40, 30) of a 40 x 30 picture
    };
    const Case cases[] = {
        {{100, 200, 140, 230}, {130, 200, 140, 230}},  // the picture's size: moved by the position only
        {{100, 200, 200, 300}, {160, 235, 170, 265}},  // centred in 100 x 100: PictureRect at (30, 35)
        {{5, 5, 25, 25}, {25, 0, 35, 30}},             // larger than the control: PictureRect at (-10, -5)
    };
    for (const Case& c : cases) {
        TransitionDisplay s(&host, queue);
        s.SetBounds(c.bounds.left, c.bounds.top, c.bounds.Width(), c.bounds.Height());
        s.SetPicture(SolidBitmap(40, 30, 0xFFFFFF));
        s.SetManual(true);
        s.SetStyle(1);
        s.StartTransition();
        host.invalidated.clear();
        s.SetProgress(25);
        ASSERT_FALSE(host.invalidated.empty());
        EXPECT_EQ(host.invalidated.back(), c.expected) << "bounds " << c.bounds.left << "," << c.bounds.top;
        s.StopTransition();
    }
}

TEST_F(ScreenTest, ResizingInvalidatesOnlyWhenSomethingShows) {
    screen.SetBounds(0, 0, 50, 50);  // nothing shown yet
    EXPECT_TRUE(host.invalidated.empty());
    ShowFrame(SolidBitmap(30, 20, 0xABCDEF));
    host.invalidated.clear();
    screen.SetBounds(0, 0, 60, 40);
    screen.SetBounds(0, 0, 60, 40);  // unchanged: nothing
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{0, 0, 60, 40}}));
}

}  // namespace
}  // namespace velmor
