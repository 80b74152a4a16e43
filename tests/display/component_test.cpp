#include <gtest/gtest.h>

#include <new>
#include <thread>

#include "display/velmor_screen.h"
#include "raster/stretch.h"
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
        screen.Picture().Assign(picture);
        screen.SetStyle(0);
        screen.SetThreaded(false);
        screen.StartTransition();
        ASSERT_FALSE(screen.Busy());
    }

    RecordingHost host;
    MainThreadQueue queue;
    TVelmorscreen screen;
};

TEST_F(ScreenTest, InitialValues) {
    EXPECT_EQ(screen.Step(), 4);
    EXPECT_EQ(screen.Delay(), 30);
    EXPECT_EQ(screen.Style(), 101);
    EXPECT_FALSE(screen.Reverse());
    EXPECT_FALSE(screen.Center());
    EXPECT_FALSE(screen.Stretch());
    EXPECT_FALSE(screen.StretchFine());
    EXPECT_FALSE(screen.Manual());
    EXPECT_TRUE(screen.AutoSize());
    EXPECT_TRUE(screen.Threaded());
    EXPECT_EQ(screen.ThreadPriority(), TThreadPriority::tpNormal);
    EXPECT_EQ(screen.Progress(), 0);
    EXPECT_FALSE(screen.Busy());
    EXPECT_EQ(screen.BgMode(), bmTiled);
    EXPECT_EQ(screen.Width(), 100);
    EXPECT_EQ(screen.Height(), 100);
    EXPECT_EQ(screen.Color(), kDefaultWindowColor);
    EXPECT_EQ(screen.Align(), alNone);
    EXPECT_EQ(screen.Anchors(), akLeft | akTop);
    EXPECT_TRUE(screen.ScreenBitmap().Empty());
    EXPECT_EQ(screen.OldBitmap(), nullptr);
    EXPECT_FALSE(screen.Picture().HasGraphic());
    EXPECT_TRUE(screen.AdjustPictures);
    EXPECT_EQ(screen.SizeMode, 0);
    EXPECT_FALSE(screen.PreviewMode);
    EXPECT_FALSE(screen.TransparentMode);
    EXPECT_EQ(screen.TransparentColor, 0u);
    EXPECT_EQ(screen.CaptionPosition, 0);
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

TEST_F(ScreenTest, AutoSizeFollowsThePictureUnlessAligned) {
    int changes = 0;
    screen.OnChange = [&](TCustomVelmorscreen&) { ++changes; };
    screen.Picture().Assign(Bitmap24(320, 200));
    EXPECT_EQ(screen.Width(), 320);
    EXPECT_EQ(screen.Height(), 200);
    EXPECT_EQ(changes, 1);
    screen.SetAlign(alClient);
    screen.SetBounds(0, 0, 640, 480);
    screen.Picture().Assign(Bitmap24(100, 50));
    EXPECT_EQ(screen.Width(), 640);  // aligned controls keep their size
    EXPECT_EQ(changes, 2);
    screen.SetAlign(alNone);
    screen.SetAutoSize(false);
    screen.Picture().Assign(Bitmap24(10, 10));
    EXPECT_EQ(screen.Width(), 640);
    screen.SetAutoSize(true);  // switching it on sizes at once
    EXPECT_EQ(screen.Width(), 10);
}

TEST(AspectFit, KeepsProportionsAndCentres) {
    struct Case {
        Rect picture, target, expected;
    };
    const Case cases[] = {
        {{0, 0, 400, 100}, {0, 0, 200, 200}, {0, 75, 200, 125}},    // the width limits
        {{0, 0, 100, 400}, {0, 0, 200, 200}, {75, 0, 125, 200}},    // the height limits
        {{0, 0, 640, 480}, {0, 0, 1280, 1024}, {0, 32, 1280, 992}}, // 960 exactly
        {{0, 0, 3, 2}, {10, 10, 20, 20}, {10, 11, 20, 18}},         // MulDiv(2, 10, 3) = 7
        {{0, 0, 0, 5}, {0, 0, 20, 20}, {0, 0, 0, 0}},               // an empty picture fits nowhere
    };
    for (const Case& c : cases) EXPECT_EQ(TCustomVelmorscreen::AspectFit(c.picture, c.target), c.expected);
}

TEST_F(ScreenTest, PaintsBackgroundThenFrame) {
    screen.SetAutoSize(false);
    screen.SetBounds(0, 0, 200, 200);
    screen.SetColor(0x0000FF);
    ShowFrame(SolidBitmap(400, 100, 0x00FF00));
    screen.SetAutoSize(false);
    screen.SetBounds(0, 0, 200, 200);
    screen.SetStretch(true);
    screen.SetStretchFine(true);
    screen.HandlePaint();
    const Bitmap24& painted = host.lastPresented;
    ASSERT_EQ(painted.Width(), 200);
    EXPECT_EQ(painted.Pixel(100, 74), 0x0000FFu);  // Color above the fitted picture
    EXPECT_EQ(painted.Pixel(100, 75), 0x00FF00u);
    EXPECT_EQ(painted.Pixel(199, 124), 0x00FF00u);
    EXPECT_EQ(painted.Pixel(100, 125), 0x0000FFu);
    // Stretch without StretchFine covers the client area.
    screen.SetStretchFine(false);
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(host.lastPresented.Pixel(199, 199), 0x00FF00u);
}

TEST_F(ScreenTest, CentredPictureLargerThanTheControlIsCutEquallyOnBothSides) {
    screen.SetAutoSize(false);
    screen.SetBounds(0, 0, 100, 100);
    const Bitmap24 picture = PatternBitmap(140, 120, 3);
    screen.Picture().Assign(picture);
    screen.SetAutoSize(false);
    screen.SetBounds(0, 0, 100, 100);
    screen.SetStyle(0);
    screen.SetThreaded(false);
    screen.SetCenter(true);
    screen.StartTransition();
    EXPECT_EQ(screen.PictureRect(), (Rect{-20, -10, 120, 110}));
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), picture.Pixel(20, 10));
    screen.SetCenter(false);
    EXPECT_EQ(screen.PictureRect(), (Rect{0, 0, 140, 120}));  // cut on the right and bottom
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), picture.Pixel(0, 0));
}

TEST_F(ScreenTest, BackgroundModes) {
    screen.SetAutoSize(false);
    screen.SetBounds(0, 0, 50, 40);
    screen.SetColor(0x111111);
    const Bitmap24 tile = PatternBitmap(16, 12, 5);
    screen.BgPicture().Assign(tile);
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), tile.Pixel(0, 0));
    EXPECT_EQ(host.lastPresented.Pixel(49, 39), tile.Pixel(49 % 16, 39 % 12));  // tiled from the corner
    screen.SetBgMode(bmCentered);
    const Bitmap24 big = PatternBitmap(70, 60, 9);
    screen.BgPicture().Assign(big);
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), big.Pixel(10, 10));  // drawn at (-10, -10)
    screen.SetBgMode(bmStretched);
    screen.HandlePaint();
    Bitmap24 stretched(50, 40);
    StretchCopy(stretched, stretched.Bounds(), big, big.Bounds());
    EXPECT_EQ(host.lastPresented, stretched);
    screen.SetBgMode(bmNone);
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(25, 20), 0x111111u);
}

TEST_F(ScreenTest, RepaintBetweenTransitionsShowsTheLastFrameOnTheBackground) {
    screen.SetColor(0x222222);
    ShowFrame(SolidBitmap(30, 20, 0xABCDEF));
    screen.SetAutoSize(false);
    screen.SetBounds(5, 6, 60, 40);
    screen.TransparentMode = true;
    screen.TransparentColor = 0x222222;
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Pixel(0, 0), 0xABCDEFu);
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
    screen.SetAutoSize(false);
    screen.SetBounds(0, 0, 80, 60);
    screen.SetColor(0x0000FF);
    ShowFrame(SolidBitmap(40, 30, 0x00FF00));
    screen.HandlePaint();
    const Bitmap24 frame = screen.ScreenBitmap();
    const Rect place = screen.PictureRect();
    const Bitmap24 painted = screen.PaintBuffer();
    const int presents = host.presents;

    screen.Picture().Assign(SolidBitmap(800, 600, 0xFF0000));  // 1.44 MB for each bitmap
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
    EXPECT_EQ(screen.PictureRect(), place);
    EXPECT_EQ(screen.PaintBuffer(), painted);
    EXPECT_EQ(host.presents, presents) << "nothing presented from a buffer of another size";

    // With memory to spare the same picture comes in.
    screen.StartTransition();
    EXPECT_EQ(screen.ScreenBitmap(), SolidBitmap(800, 600, 0xFF0000));
    screen.HandlePaint();
    EXPECT_EQ(host.lastPresented.Width(), 800);
}

TEST_F(ScreenTest, ClearFrameLeavesOnlyTheBackgroundButNotWhileBusy) {
    ShowFrame(SolidBitmap(30, 20, 0xABCDEF));
    screen.SetManual(true);
    screen.Picture().Assign(SolidBitmap(30, 20, 0x123456));
    screen.StartTransition();
    ASSERT_TRUE(screen.Busy());
    const Bitmap24 shown = screen.ScreenBitmap();
    screen.ClearFrame();
    EXPECT_EQ(screen.ScreenBitmap(), shown);
    screen.StopTransition();
    screen.ScreenCanvasLock().Lock();  // a canvas in use is left alone
    screen.ClearFrame();
    EXPECT_FALSE(screen.ScreenBitmap().Empty());
    screen.ScreenCanvasLock().Unlock();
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
        TCustomVelmorscreen* target = nullptr;
        int* count = nullptr;
        void Present(const Bitmap24& b, Point o, bool t, ColorRef c) override {
            ++*count;
            RecordingHost::Present(b, o, t, c);
            target->HandlePaint();  // a nested WM_PAINT while painting is dropped
        }
    } nesting;
    TVelmorscreen other(&nesting, queue);
    nesting.target = &other;
    nesting.count = &nested;
    other.HandlePaint();
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(other.Painting());
    EXPECT_EQ(TCustomVelmorscreen::HandleEraseBackground(), 1);
}

// Frames invalidate rectangles of picture coordinates, mapped onto the parent.
TEST_F(ScreenTest, InvalidationIsMappedOntoTheParent) {
    struct Case {
        bool center, stretch, fine;
        Rect expected;  // style 1 at progress 25 changes (30, 0, 40, 30) of a 40 x 30 picture
    };
    const Case cases[] = {
        {false, false, false, {130, 200, 140, 230}},  // moved by the control's position
        {true, false, false, {160, 235, 170, 265}},   // centred in 100 x 100: PictureRect at (30, 35)
        {false, true, false, {175, 200, 200, 300}},   // stretched over the client: x by 100/40
        {false, true, true, {175, 212, 200, 287}},    // aspect-fit (0, 12, 100, 87)
    };
    for (const Case& c : cases) {
        TVelmorscreen s(&host, queue);
        s.SetAutoSize(false);
        s.SetBounds(100, 200, 100, 100);
        s.SetCenter(c.center);
        s.SetStretch(c.stretch);
        s.SetStretchFine(c.fine);
        s.Picture().Assign(SolidBitmap(40, 30, 0xFFFFFF));
        s.SetManual(true);
        s.SetStyle(1);
        s.StartTransition();
        host.invalidated.clear();
        s.SetProgress(25);
        ASSERT_FALSE(host.invalidated.empty());
        EXPECT_EQ(host.invalidated.back(), c.expected) << c.center << c.stretch << c.fine;
        s.StopTransition();
    }
}

TEST_F(ScreenTest, SettersInvalidateOnlyWhenSomethingShows) {
    screen.SetStretch(true);  // nothing shown yet
    EXPECT_TRUE(host.invalidated.empty());
    ShowFrame(SolidBitmap(30, 20, 0xABCDEF));
    host.invalidated.clear();
    screen.SetStretch(false);
    screen.SetStretch(false);  // unchanged: nothing
    EXPECT_EQ(host.invalidated.size(), 1u);
    screen.SetBgMode(bmCentered);  // no background picture
    EXPECT_EQ(host.invalidated.size(), 1u);
}

}  // namespace
}  // namespace velmor
