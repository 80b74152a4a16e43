/*
 * Checks the steps that set a picture on its control: where a caption starts, how the picture is
 * laid on a colour or a background picture, how a caption is drawn on it, and how it is enlarged
 * past its predecessor. The placing, drawing and enlarging steps take the picture unchanged in
 * size and write the result to a separate bitmap; they answer false when no new bitmap was called
 * for, so the tests read that bitmap only after a true. Expected places are worked out by hand,
 * and single pixels at an edge and just beyond it stand for the whole layout. Random placement
 * draws from one shared generator, so its tests set the seed before each call and compare it
 * afterwards.
 */
#include <gtest/gtest.h>

#include "caption_text_double.h"
#include "core/random.h"
#include "picture/fitting.h"
#include "picture/preparation.h"

namespace velmor {
namespace {

using picture_test::BoxTextRenderer;

struct OriginCase {
    const char* name;
    uint8_t position;
    int32_t width, height;
    TextExtent text;
    int32_t pictureHeight, captionX, captionY;
    Point expected;
};

// The numbers follow from centring: X is (1280 - 200) / 2 = 540, and th is the text height plus
// 10. Position 1 adds 10 to the picture's bottom edge, 360 + 240 + 10 = 610, but goes no lower
// than 720 - 30 = 690. Position 2 takes th from the top edge, 120 - 30 = 90, but no less than 10.
// In a control 25 high the two limits clash, and 25 - 30 = -5 shows that the bottom one is applied
// last. Position 5 aligns without the margin: 720 - 20 = 700.
TEST(CaptionOrigin, PlacesAndClampsByPosition) {
    // 1280 x 720 control, a 200 x 20 caption (th = 30) unless a row says otherwise.
    const OriginCase cases[] = {
        {"1: 10 below a 480-high picture", 1, 1280, 720, {200, 20}, 480, 0, 0, {540, 610}},
        {"1: below a full-height picture, lowered to the bottom edge", 1, 1280, 720, {200, 20}, 720, 0, 0, {540, 690}},
        {"2: above a 480-high picture", 2, 1280, 720, {200, 20}, 480, 0, 0, {540, 90}},
        {"2: above a full-height picture, pushed down to 10", 2, 1280, 720, {200, 20}, 720, 0, 0, {540, 10}},
        {"3: the bottom of the control", 3, 1280, 720, {200, 20}, 480, 0, 0, {540, 690}},
        {"4: the top of the control", 4, 1280, 720, {200, 20}, 480, 0, 0, {540, 10}},
        {"unknown positions count as 3", 9, 1280, 720, {200, 20}, 480, 0, 0, {540, 690}},
        {"a caption wider than the control starts at 0", 3, 1280, 720, {2000, 20}, 480, 0, 0, {0, 690}},
        {"a control too low for both rules: the bottom one wins", 4, 1280, 25, {200, 20}, 25, 0, 0, {540, -5}},
        {"5: where the settings say", 5, 1280, 720, {200, 20}, 480, 100, 50, {100, 50}},
        {"5: X beyond the width is right-aligned to the edge", 5, 1280, 720, {200, 20}, 480, 1300, 50, {1080, 50}},
        {"5: X at the width is not beyond it", 5, 1280, 720, {200, 20}, 480, 1280, 50, {1280, 50}},
        {"5: Y beyond the height is bottom-aligned", 5, 1280, 720, {200, 20}, 480, 10, 800, {10, 700}},
        {"5: negative coordinates become 0", 5, 1280, 720, {200, 20}, 480, -7, -9, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionOrigin(c.position, c.width, c.height, c.text, c.pictureHeight, c.captionX, c.captionY),
                  c.expected)
            << c.name;
}

// Picture, surrounding colour and the black tile used below all differ, so one pixel is enough to
// tell which layer ended up on top.
class Placement : public ::testing::Test {
protected:
    Placement() : picture(40, 30) { picture.Fill(kPicture); }
    static constexpr ColorRef kPicture = 0x0000FF;
    static constexpr ColorRef kColor = 0x00FF00;
    Bitmap24 picture;
    Bitmap24 out;
};

// False tells the caller to go on with the picture itself, which is still 40 x 30 and not the size
// of the control.
TEST_F(Placement, PlainColourWithoutRandomPositionLeavesThePicture) {
    EXPECT_FALSE(PlaceOnBackground(picture, 100, 80, kColor, kBackgroundColor, nullptr, false, out));
}

TEST_F(Placement, CentresOnTheBackground) {
    // Odd differences round toward zero: (101 - 40) div 2 = 30, (81 - 30) div 2 = 25.
    Bitmap24 tile(1, 1);
    ASSERT_TRUE(PlaceOnBackground(picture, 101, 81, kColor, kBackgroundTiled, &tile, false, out));
    ASSERT_EQ(out.Width(), 101);
    // The picture covers columns 30 to 69 and rows 25 to 54. Its first and last pixel, each with
    // the neighbour outside it, catch a shift of one column either way.
    EXPECT_EQ(out.Pixel(30, 25), kPicture);
    EXPECT_EQ(out.Pixel(29, 25), 0u);  // the 1 x 1 black tile
    EXPECT_EQ(out.Pixel(69, 54), kPicture);
    EXPECT_EQ(out.Pixel(70, 54), 0u);
}

TEST_F(Placement, RandomPositionDrawsXThenYFromTheSharedGenerator) {
    SharedRandom().SetSeed(20260101);
    // A second generator with the same seed foretells the place. X has to be drawn before Y, since
    // swapping the draws would give each axis the other's number.
    RandomGenerator expected(20260101);
    const int32_t x = expected.Next(100 - 40);
    const int32_t y = expected.Next(80 - 30);
    ASSERT_TRUE(PlaceOnBackground(picture, 100, 80, kColor, kBackgroundColor, nullptr, true, out));
    EXPECT_EQ(out.Pixel(x, y), kPicture);
    EXPECT_EQ(out.Pixel(x + 39, y + 29), kPicture);
    // At x = 0 the picture touches the left edge and there is no pixel beside it to read.
    if (x > 0) {
        EXPECT_EQ(out.Pixel(x - 1, y), kColor);
    }
    // Equal seeds show that the placement used up exactly these two draws, so whatever draws next
    // from the shared generator is not put out of step.
    EXPECT_EQ(SharedRandom().Seed(), expected.Seed());
}

TEST_F(Placement, RandomPositionNeedsRoomToMove) {
    // A picture of the control's size is not random, and on plain colour nothing happens.
    Bitmap24 full(100, 80);
    SharedRandom().SetSeed(5);
    EXPECT_FALSE(PlaceOnBackground(full, 100, 80, kColor, kBackgroundColor, nullptr, true, out));
    // The untouched seed proves that no number was drawn, not merely that the result was unused.
    EXPECT_EQ(SharedRandom().Seed(), 5u);
}

TEST_F(Placement, TilesTheBackgroundFromTheTopLeftCorner) {
    Bitmap24 tile(3, 2);
    // Each of the six tile pixels gets its own colour, so a tile shifted or repeated wrongly
    // cannot pass by chance.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) tile.SetPixel(x, y, MakeColorRef(x * 50, y * 100, 1));
    ASSERT_TRUE(PlaceOnBackground(picture, 100, 80, kColor, kBackgroundTiled, &tile, false, out));
    // The samples stay clear of the centred picture and include the cut tile at the right: 99 is
    // 33 whole tiles, so column 99 shows tile column 0 again.
    for (int32_t y : {0, 1, 2, 79})
        for (int32_t x : {0, 1, 2, 3, 97, 98, 99}) EXPECT_EQ(out.Pixel(x, y), tile.Pixel(x % 3, y % 2)) << x << "," << y;
    EXPECT_EQ(out.Pixel(50, 40), kPicture);
}

TEST_F(Placement, StretchesTheBackgroundOverTheControl) {
    Bitmap24 halves(2, 1);
    halves.SetPixel(0, 0, MakeColorRef(0, 0, 0));
    halves.SetPixel(1, 0, MakeColorRef(255, 255, 255));
    ASSERT_TRUE(PlaceOnBackground(picture, 100, 80, kColor, kBackgroundStretched, &halves, false, out));
    // Only opposite corners are compared, which leaves the blend between the two colours open.
    EXPECT_EQ(out.Pixel(0, 0), MakeColorRef(0, 0, 0));
    EXPECT_EQ(out.Pixel(99, 79), MakeColorRef(255, 255, 255));
}

// The answer is still true here, unlike for a plain colour background: a control-sized bitmap is
// made and filled even with nothing to stretch.
TEST_F(Placement, AMissingBackgroundPictureLeavesTheColour) {
    ASSERT_TRUE(PlaceOnBackground(picture, 100, 80, kColor, kBackgroundStretched, nullptr, false, out));
    EXPECT_EQ(out.Pixel(0, 0), kColor);
}

TEST(DrawCaption, DrawsOnAControlSizedCopyWithThePictureCentred) {
    Bitmap24 picture(40, 30);
    picture.Fill(0x0000FF);
    BoxTextRenderer renderer;
    CaptionSpec caption{"Hello", CaptionFont{}, 2, 0, 0};
    caption.font.Color = 0xFF0000;
    Bitmap24 out;
    Result<bool> r = DrawCaption(picture, 100, 80, 0x00FF00, &renderer, caption, 30, out);
    ASSERT_TRUE(r.ok() && *r);
    ASSERT_EQ(out.Width(), 100);
    // Row 30 is read rather than the picture's first row, 25, because the caption is 16 high from
    // y = 10 and reaches row 25 itself.
    EXPECT_EQ(out.Pixel(30, 30), 0x0000FFu);
    EXPECT_EQ(out.Pixel(29, 30), 0x00FF00u);
    // Position 2 over a 30-high picture area: y = 25 - (16 + 10) = -1, raised to 10; x = (100 - 40) div 2.
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].x, 30);
    EXPECT_EQ(renderer.calls[0].y, 10);
    EXPECT_EQ(out.Pixel(30, 10), 0xFF0000u);
}

TEST(DrawCaption, NoTextOrPositionZeroDrawsNothing) {
    Bitmap24 picture(4, 4), out;
    BoxTextRenderer renderer;
    // Either condition is enough alone: the first call has a valid position but no text, the
    // second has text but position 0.
    EXPECT_FALSE(*DrawCaption(picture, 10, 10, 0, &renderer, CaptionSpec{"", CaptionFont{}, 3, 0, 0}, 4, out));
    EXPECT_FALSE(*DrawCaption(picture, 10, 10, 0, &renderer, CaptionSpec{"x", CaptionFont{}, 0, 0, 0}, 4, out));
    EXPECT_TRUE(renderer.calls.empty());
}

TEST(DrawCaption, WithoutARendererThePictureStillGetsTheControlsSize) {
    Bitmap24 picture(4, 4), out;
    Result<bool> r = DrawCaption(picture, 10, 8, 0x123456, nullptr, CaptionSpec{"x", CaptionFont{}, 3, 0, 0}, 4, out);
    ASSERT_TRUE(r.ok() && *r);
    EXPECT_EQ(out.Width(), 10);
    EXPECT_EQ(out.Height(), 8);
    // The 4 x 4 picture sits in the middle, so the corner shows the fill colour.
    EXPECT_EQ(out.Pixel(0, 0), 0x123456u);
}

// Where made is false, size and area are left empty and are not compared. The right and bottom of
// area are exclusive.
struct EnlargeCase {
    const char* name;
    int32_t w, h, refWidth, refHeight;
    bool preview;
    bool made;
    PictureSize size;
    Rect area;
};

// Each side becomes the larger of picture and reference plus 3: 1024 + 3 = 1027 wide. An odd
// remainder puts its extra pixel on the left or top, so 1027 - 640 = 387 splits into 194 before
// the picture and 193 after it.
TEST(EnlargePicture, CoversTheReferenceWithThreePixelsToSpare) {
    const EnlargeCase cases[] = {
        {"640 x 480 after 1024 x 768", 640, 480, 1024, 768, false, true, {1027, 771}, {194, 146, 834, 626}},
        {"its own predecessor: unchanged", 640, 480, 640, 480, false, false, {}, {}},
        {"a smaller predecessor: unchanged", 1024, 768, 640, 480, false, false, {}, {}},
        {"wider predecessor only", 640, 480, 700, 400, false, true, {703, 483}, {32, 2, 672, 482}},
        {"preview mode always enlarges to the client area", 200, 150, 200, 150, true, true, {203, 153}, {2, 2, 202, 152}},
    };
    for (const auto& c : cases) {
        Bitmap24 picture(c.w, c.h);
        picture.Fill(0xABCDEF);
        Bitmap24 out;
        Rect area;
        ASSERT_EQ(EnlargePicture(picture, c.refWidth, c.refHeight, c.preview, 0x010203, out, area), c.made) << c.name;
        if (!c.made) continue;
        EXPECT_EQ((PictureSize{out.Width(), out.Height()}), c.size) << c.name;
        EXPECT_EQ(area, c.area) << c.name;
        EXPECT_EQ(out.Pixel(area.left, area.top), 0xABCDEFu) << c.name;
        EXPECT_EQ(out.Pixel(area.right - 1, area.bottom - 1), 0xABCDEFu) << c.name;
        EXPECT_EQ(out.Pixel(area.left - 1, area.top), 0x010203u) << c.name;
        // The three spare pixels split at worst into 2 and 1, so this read stays inside: in the
        // preview row it is column 202 of 203.
        EXPECT_EQ(out.Pixel(area.right, area.bottom), 0x010203u) << c.name;
    }
}

}  // namespace
}  // namespace velmor
