#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "caption_text_double.h"
#include "picture/codecs.h"
#include "picture/fitting.h"
#include "picture/file_loader.h"
#include "picture/caption_text.h"
#include "tests/support/show_preparation.h"
#include "picture_test_util.h"

namespace velmor {
namespace {

using picture_test::BoxTextRenderer;
using picture_test::FixturePath;
using picture_test::ReadFixture;
using picture_test::ScratchFolder;

constexpr ColorRef kColor = 0x332211;
constexpr ColorRef kInk = 0x0000FF;

// The show's preparation for a 1280 x 720 window, as the show driver sets it up, and a folder of plain
// pictures of any size.
class LoadPictureTest : public ::testing::Test {
protected:
    LoadPictureTest() {
        prep.stage.size = PictureSize{1280, 720};
        prep.stage.color = kColor;
        prep.picture.OnChange = [this] { ++changes; };
    }
    ~LoadPictureTest() override { SetCaptionTextRenderer(nullptr); }

    std::string MakePicture(int32_t w, int32_t h, ColorRef fill = kInk) {
        Bitmap24 b(w, h);
        b.Fill(fill);
        std::string path = folder.File(std::to_string(w) + "x" + std::to_string(h) + "-" + std::to_string(fill) + ".bmp");
        EXPECT_TRUE(SaveBmp(path, b).ok());
        return path;
    }
    PictureSize PictureSizeNow() const { return {prep.picture.Width(), prep.picture.Height()}; }

    ScratchFolder folder;
    testing::ShowPreparation prep;
    int changes = 0;
};

TEST_F(LoadPictureTest, ShrinksALargePictureToTheControl) {
    prep.Load(MakePicture(1600, 1200));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{959, 720}));
    EXPECT_EQ(prep.area, (Rect{0, 0, 959, 720}));
    ASSERT_TRUE(prep.previous);
    EXPECT_EQ(prep.previous->Width(), 959);
}

TEST_F(LoadPictureTest, JpegsFitWhileDecodingToTheSamePixels) {
    // The 37 x 23 fixture on a 20 x 20 control: decoded and fitted in one pass, it must equal the
    // decode followed by the fit of any other format.
    prep.stage.size = PictureSize{20, 20};
    prep.Load(FixturePath("baseline.jpg"));
    Result<Bitmap24> whole = DecodePictureFile(FixturePath("baseline.jpg"));
    ASSERT_TRUE(whole.ok());
    Bitmap24 fitted;
    ASSERT_TRUE(*FitPicture(*whole, 0, 20, 20, kColor, fitted));
    EXPECT_EQ(fitted.Width(), 20);
    EXPECT_EQ(fitted.Height(), 12);
    EXPECT_EQ(prep.picture.Bitmap(), fitted);
}

TEST_F(LoadPictureTest, SizeModeOneCutsAndCentres) {
    prep.stage.sizeMode = 1;
    prep.Load(MakePicture(2000, 500));
    ASSERT_EQ(PictureSizeNow(), (PictureSize{1280, 720}));
    EXPECT_EQ(prep.picture.Bitmap().Pixel(0, 109), kColor);
    EXPECT_EQ(prep.picture.Bitmap().Pixel(0, 110), kInk);
}

TEST_F(LoadPictureTest, ASmallerPictureIsEnlargedOverItsPredecessor) {
    prep.stage.size = PictureSize{1280, 1024};
    prep.Load(MakePicture(1024, 768));
    // The first picture is its own predecessor.
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1024, 768}));
    prep.Load(MakePicture(640, 480));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1027, 771}));
    EXPECT_EQ(prep.area, (Rect{194, 146, 834, 626}));
    EXPECT_EQ(prep.picture.Bitmap().Pixel(193, 146), kColor);
    EXPECT_EQ(prep.picture.Bitmap().Pixel(194, 146), kInk);
    // The predecessor of the next picture is this one as it was before enlargement.
    EXPECT_EQ(prep.previous->Width(), 640);
}

TEST_F(LoadPictureTest, PreviewModeEnlargesEvenTheFirstPicture) {
    prep.stage.previewMode = true;
    prep.Load(MakePicture(640, 480));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1283, 723}));
    EXPECT_EQ(prep.area, (Rect{322, 122, 962, 602}));
}

TEST_F(LoadPictureTest, AnotherBackgroundKindKeepsTheFirstPredecessor) {
    prep.stage.backgroundKind = 1;
    Bitmap24 tile(2, 2);
    tile.Fill(0x00FF00);
    prep.stage.background = &tile;
    prep.Load(MakePicture(100, 100));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1280, 720}));
    EXPECT_EQ(prep.picture.Bitmap().Pixel(0, 0), 0x00FF00u);
    prep.Load(MakePicture(300, 200));
    EXPECT_EQ(prep.previous->Width(), 1280);
    EXPECT_EQ(prep.area, (Rect{0, 0, 300, 200}));
}

TEST_F(LoadPictureTest, CaptionsGoThroughTheTextRenderer) {
    auto renderer = std::make_shared<BoxTextRenderer>();
    SetCaptionTextRenderer(renderer);
    prep.stage.caption.text = "Sunset";  // 48 x 16 in the double
    prep.stage.caption.font.Color = 0x00FFFF;

    // Position 2 above a picture that fills the control's height: pushed down to y = 10.
    prep.stage.caption.position = 2;
    prep.Load(MakePicture(1280, 720));
    ASSERT_EQ(renderer->calls.size(), 1u);
    EXPECT_EQ(renderer->calls[0].x, (1280 - 48) / 2);
    EXPECT_EQ(renderer->calls[0].y, 10);
    EXPECT_EQ(prep.picture.Bitmap().Pixel(616, 10), 0x00FFFFu);

    // Position 5 with CaptionX beyond the width: right-aligned to the control's edge.
    prep.stage.caption.position = 5;
    prep.stage.caption.x = 5000;
    prep.stage.caption.y = 40;
    prep.Load(MakePicture(640, 480));
    ASSERT_EQ(renderer->calls.size(), 2u);
    EXPECT_EQ(renderer->calls[1].x, 1280 - 48);
    EXPECT_EQ(renderer->calls[1].y, 40);
    // The caption made the picture control-sized before the enlargement step saw it.
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1280, 720}));
}

TEST_F(LoadPictureTest, AdjustPicturesOffOnlyLoads) {
    prep.stage.adjustPictures = false;
    prep.Load(MakePicture(1600, 1200));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1600, 1200}));
    EXPECT_FALSE(prep.previous);
}

TEST_F(LoadPictureTest, FailuresLeaveThePictureAsItWas) {
    prep.Load(MakePicture(300, 200));
    const Bitmap24 before = prep.picture.Bitmap();
    const int changesBefore = changes;
    std::string damaged = folder.File("damaged.png");
    std::string png = ReadFixture("plasma.png");
    ASSERT_TRUE(WriteWholeFile(damaged, png.substr(0, png.size() / 2)));
    const std::string files[] = {
        folder.File("unknown.xyz"),  // an extension no decoder knows
        folder.File("absent.bmp"),   // a missing file
        damaged,                     // a truncated file
    };
    ASSERT_TRUE(WriteWholeFile(files[0], "whatever"));
    for (const auto& f : files) {
        prep.Load(f);
        EXPECT_EQ(prep.picture.Bitmap(), before) << f;
    }
    EXPECT_EQ(changes, changesBefore);
}

TEST_F(LoadPictureTest, AMissingJpegFailsLikeAnyMissingPicture) {
    // Passing over a missing JPEG is the show driver's rule; the loader reports it and keeps the picture.
    prep.Load(MakePicture(300, 200));
    const Bitmap24 before = prep.picture.Bitmap();
    EXPECT_FALSE(prep.Load(folder.File("absent.jpg")));
    EXPECT_EQ(prep.picture.Bitmap(), before);
}

TEST_F(LoadPictureTest, LoadPictureFileFlattensOntoTheComponentsColour) {
    PictureSlot target;
    ASSERT_TRUE(LoadPictureFile(prep.stage.color, target, FixturePath("transparent.gif")).ok());
    EXPECT_EQ(target.Bitmap().Pixel(5, 3), kColor);
    ASSERT_TRUE(LoadPictureFile(prep.stage.color, target, FixturePath("alpha.png")).ok());
    EXPECT_EQ(target.Bitmap().Pixel(0, 0), kColor);
    // A failure reaches the caller of LoadPictureFile.
    EXPECT_FALSE(LoadPictureFile(prep.stage.color, target, FixturePath("absent.png")).ok());
    EXPECT_EQ(target.Width(), 5);
}

}  // namespace
}  // namespace velmor
