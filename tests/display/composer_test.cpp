#include <gtest/gtest.h>

#include <vector>

#include "display/transition_display.h"
#include "raster/stretch.h"
#include "screen_doubles.h"

namespace velmor {
namespace {

using testing::PatternBitmap;
using testing::RecordingHost;

// A component that has shown picture `old` and holds a manual transition to picture `next`.
class ComposerTest : public ::testing::Test {
protected:
    ComposerTest() : screen(&host, queue) { host.screen = &screen; }

    void Prepare(const Bitmap24& old, const Bitmap24& next, StyleNumber style) {
        screen.SetManual(false);
        screen.SetThreaded(false);
        screen.SetStyle(0);
        screen.SetBounds(0, 0, old.Width(), old.Height());
        screen.SetPicture(old);
        screen.StartTransition();
        screen.HandlePaint();
        screen.SetManual(true);
        screen.SetStyle(style);
        screen.SetPicture(next);
        screen.StartTransition();
        ASSERT_TRUE(screen.Busy());
        ASSERT_EQ(*screen.OldBitmap(), old);
        host.invalidated.clear();
    }

    RecordingHost host;
    MainThreadQueue queue;
    TransitionDisplay screen;
};

TEST_F(ComposerTest, EveryStyleShowsTheOldPictureAtZeroAndTheNewOneAtHundred) {
    const Bitmap24 old = PatternBitmap(96, 64, 1);
    const Bitmap24 next = PatternBitmap(96, 64, 77);
    // Style 0 has no frame between the two: it jumps to its end (below).
    for (int style = 1; style <= kStyleCount; ++style) {
        TransitionDisplay s(nullptr, queue);
        s.SetBounds(0, 0, old.Width(), old.Height());
        s.SetThreaded(false);
        s.SetStyle(0);
        s.SetPicture(old);
        s.StartTransition();
        s.HandlePaint();
        s.SetManual(true);
        s.SetStyle(static_cast<StyleNumber>(style));
        s.SetPicture(next);
        s.StartTransition();
        s.SetProgress(100);
        EXPECT_EQ(s.ScreenBitmap(), next) << "style " << style;
        s.SetProgress(0);
        EXPECT_EQ(s.ScreenBitmap(), old) << "style " << style;
        s.SetProgress(37);  // any frame in between composes without failing
        s.StopTransition();
    }
}

TEST_F(ComposerTest, RectangleStyleDrawsItsPieceAndInvalidatesOnlyIt) {
    const Bitmap24 old = PatternBitmap(640, 480, 1);
    const Bitmap24 next = PatternBitmap(640, 480, 77);
    Prepare(old, next, 1);
    const int updates = host.updates;
    screen.SetProgress(25);
    Bitmap24 expected = old;
    StretchCopy(expected, Rect{480, 0, 640, 480}, next, next.Bounds());
    EXPECT_EQ(screen.ScreenBitmap(), expected);
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{480, 0, 640, 480}}));
    EXPECT_EQ(host.updates, updates + 1);  // repainted at once
}

TEST_F(ComposerTest, IntermediateCopiesAreInvalidatedBeforeTheFinalOne) {
    Prepare(PatternBitmap(640, 480, 1), PatternBitmap(640, 480, 77), 12);
    screen.SetProgress(1);
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{0, 0, 4, 480}, {636, 0, 640, 480}}));
}

TEST_F(ComposerTest, TableStylesInvalidateThePictureArea) {
    Prepare(PatternBitmap(64, 48, 1), PatternBitmap(64, 48, 77), 150);
    screen.SetProgress(30);
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{0, 0, 64, 48}}));
}

TEST_F(ComposerTest, StyleZeroJumpsToTheEnd) {
    const Bitmap24 next = PatternBitmap(64, 48, 77);
    Prepare(PatternBitmap(64, 48, 1), next, 0);
    screen.SetProgress(0);  // already 0: nothing composed
    screen.SetProgress(8);
    EXPECT_EQ(screen.Progress(), 100);
    EXPECT_EQ(screen.ScreenBitmap(), next);
}

// The old picture is taken from what was painted, where the new picture will appear.
TEST_F(ComposerTest, OldPictureIsTakenFromThePaintedArea) {
    const Bitmap24 first = PatternBitmap(40, 30, 1);
    screen.SetBounds(0, 0, 80, 60);
    screen.SetColor(0x0000FF);
    screen.SetThreaded(false);
    screen.SetStyle(0);
    screen.SetPicture(first);
    screen.StartTransition();
    screen.HandlePaint();  // the 40 x 30 picture centred at (20, 15) on red
    screen.SetManual(true);
    screen.SetPicture(PatternBitmap(60, 40, 9));
    screen.StartTransition();
    // PictureRect of the new picture is (10, 10, 70, 50): red border, then the old picture.
    const Bitmap24& old = *screen.OldBitmap();
    EXPECT_EQ(old.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(old.Pixel(10, 5), first.Pixel(0, 0));
    EXPECT_EQ(old.Pixel(49, 34), first.Pixel(39, 29));
    EXPECT_EQ(old.Pixel(59, 39), 0x0000FFu);
}

}  // namespace
}  // namespace velmor
