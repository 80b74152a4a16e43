#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "caption_text_double.h"
#include "display/main_thread_queue.h"
#include "picture/codecs.h"
#include "picture/fitting.h"
#include "picture/file_loader.h"
#include "picture/caption_text.h"
#include "display/velmor_screen.h"
#include "picture_test_util.h"

namespace velmor {
namespace {

using picture_test::BoxTextRenderer;
using picture_test::FixturePath;
using picture_test::ReadFixture;
using picture_test::ScratchFolder;

constexpr ColorRef kColor = 0x332211;
constexpr ColorRef kInk = 0x0000FF;

// A component filling a 1280 x 720 window, as the show driver sets it up, and a folder of plain
// pictures of any size.
class LoadPictureTest : public ::testing::Test {
protected:
    LoadPictureTest() : screen(nullptr, queue) {
        screen.SetAlign(alClient);
        screen.SetBounds(0, 0, 1280, 720);
        screen.SetColor(kColor);
        screen.OnChange = [this](TCustomVelmorscreen&) { ++changes; };
    }
    ~LoadPictureTest() override { SetCaptionTextRenderer(nullptr); }

    std::string MakePicture(int32_t w, int32_t h, ColorRef fill = kInk) {
        Bitmap24 b(w, h);
        b.Fill(fill);
        std::string path = folder.File(std::to_string(w) + "x" + std::to_string(h) + "-" + std::to_string(fill) + ".bmp");
        EXPECT_TRUE(SaveBmp(path, b).ok());
        return path;
    }
    PictureSize PictureSizeNow() const { return {screen.Picture().Width(), screen.Picture().Height()}; }

    ScratchFolder folder;
    MainThreadQueue queue;
    TVelmorscreen screen;
    int changes = 0;
};

TEST_F(LoadPictureTest, ShrinksALargePictureToTheControl) {
    screen.LoadPicture(MakePicture(1600, 1200));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{959, 720}));
    EXPECT_EQ(screen.PictureArea, (Rect{0, 0, 959, 720}));
    ASSERT_TRUE(screen.PreviousPicture);
    EXPECT_EQ(screen.PreviousPicture->Width(), 959);
}

TEST_F(LoadPictureTest, JpegsFitWhileDecodingToTheSamePixels) {
    // The 37 x 23 fixture on a 20 x 20 control: decoded and fitted in one pass, it must equal the
    // decode followed by the fit of any other format.
    screen.SetBounds(0, 0, 20, 20);
    screen.LoadPicture(FixturePath("baseline.jpg"));
    Result<Bitmap24> whole = DecodePictureFile(FixturePath("baseline.jpg"));
    ASSERT_TRUE(whole.ok());
    Bitmap24 fitted;
    ASSERT_TRUE(*FitPicture(*whole, 0, 20, 20, kColor, fitted));
    EXPECT_EQ(fitted.Width(), 20);
    EXPECT_EQ(fitted.Height(), 12);
    EXPECT_EQ(screen.Picture().Bitmap(), fitted);
}

TEST_F(LoadPictureTest, AutoSizeMakesTheControlThePicturesSizeBeforeTheFit) {
    // With AutoSize on and no alignment, loading resizes the control to the picture first, so the
    // fit finds nothing to shrink: the JPEG stays at its full size.
    screen.SetAlign(alNone);
    screen.SetAutoSize(true);
    screen.SetBounds(0, 0, 20, 20);
    screen.LoadPicture(FixturePath("baseline.jpg"));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{37, 23}));
    EXPECT_EQ(screen.Width(), 37);
}

TEST_F(LoadPictureTest, SizeModeOneCutsAndCentres) {
    screen.SizeMode = 1;
    screen.LoadPicture(MakePicture(2000, 500));
    ASSERT_EQ(PictureSizeNow(), (PictureSize{1280, 720}));
    EXPECT_EQ(screen.Picture().Bitmap().Pixel(0, 109), kColor);
    EXPECT_EQ(screen.Picture().Bitmap().Pixel(0, 110), kInk);
}

TEST_F(LoadPictureTest, ASmallerPictureIsEnlargedOverItsPredecessor) {
    screen.SetBounds(0, 0, 1280, 1024);
    screen.LoadPicture(MakePicture(1024, 768));
    // The first picture is its own predecessor.
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1024, 768}));
    screen.LoadPicture(MakePicture(640, 480));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1027, 771}));
    EXPECT_EQ(screen.PictureArea, (Rect{194, 146, 834, 626}));
    EXPECT_EQ(screen.Picture().Bitmap().Pixel(193, 146), kColor);
    EXPECT_EQ(screen.Picture().Bitmap().Pixel(194, 146), kInk);
    // The predecessor of the next picture is this one as it was before enlargement.
    EXPECT_EQ(screen.PreviousPicture->Width(), 640);
}

TEST_F(LoadPictureTest, PreviewModeEnlargesEvenTheFirstPicture) {
    screen.PreviewMode = true;
    screen.LoadPicture(MakePicture(640, 480));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1283, 723}));
    EXPECT_EQ(screen.PictureArea, (Rect{322, 122, 962, 602}));
}

TEST_F(LoadPictureTest, AnotherBackgroundKindKeepsTheFirstPredecessor) {
    screen.BackgroundKind = 1;
    screen.BackgroundPicture = std::make_unique<TPicture>();
    Bitmap24 tile(2, 2);
    tile.Fill(0x00FF00);
    screen.BackgroundPicture->Assign(tile);
    screen.LoadPicture(MakePicture(100, 100));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1280, 720}));
    EXPECT_EQ(screen.Picture().Bitmap().Pixel(0, 0), 0x00FF00u);
    screen.LoadPicture(MakePicture(300, 200));
    EXPECT_EQ(screen.PreviousPicture->Width(), 1280);
    EXPECT_EQ(screen.PictureArea, (Rect{0, 0, 300, 200}));
}

TEST_F(LoadPictureTest, CaptionsGoThroughTheTextRenderer) {
    auto renderer = std::make_shared<BoxTextRenderer>();
    SetCaptionTextRenderer(renderer);
    screen.CaptionText = "Sunset";  // 48 x 16 in the double
    screen.CaptionFont.Color = 0x00FFFF;

    // Position 2 above a picture that fills the control's height: pushed down to y = 10.
    screen.CaptionPosition = 2;
    screen.LoadPicture(MakePicture(1280, 720));
    ASSERT_EQ(renderer->calls.size(), 1u);
    EXPECT_EQ(renderer->calls[0].x, (1280 - 48) / 2);
    EXPECT_EQ(renderer->calls[0].y, 10);
    EXPECT_EQ(screen.Picture().Bitmap().Pixel(616, 10), 0x00FFFFu);

    // Position 5 with CaptionX beyond the width: right-aligned to the control's edge.
    screen.CaptionPosition = 5;
    screen.CaptionX = 5000;
    screen.CaptionY = 40;
    screen.LoadPicture(MakePicture(640, 480));
    ASSERT_EQ(renderer->calls.size(), 2u);
    EXPECT_EQ(renderer->calls[1].x, 1280 - 48);
    EXPECT_EQ(renderer->calls[1].y, 40);
    // The caption made the picture control-sized before the enlargement step saw it.
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1280, 720}));
}

TEST_F(LoadPictureTest, AdjustPicturesOffOnlyLoads) {
    screen.AdjustPictures = false;
    screen.LoadPicture(MakePicture(1600, 1200));
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1600, 1200}));
    EXPECT_FALSE(screen.PreviousPicture);
}

TEST_F(LoadPictureTest, FailuresLeaveThePictureAsItWas) {
    screen.LoadPicture(MakePicture(300, 200));
    const Bitmap24 before = screen.Picture().Bitmap();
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
        screen.LoadPicture(f);
        EXPECT_EQ(screen.Picture().Bitmap(), before) << f;
    }
    EXPECT_EQ(changes, changesBefore);
}

TEST_F(LoadPictureTest, AMissingJpegKeepsTheBitmapAndPreparesItAgain) {
    screen.LoadPicture(MakePicture(300, 200));
    screen.SizeMode = 2;
    screen.LoadPicture(folder.File("absent.jpg"));
    // Not an error: the old bitmap stays and is fitted like a newly loaded one (300 divided by the
    // double nearest to 200 / 720 is just below 1080).
    EXPECT_EQ(PictureSizeNow(), (PictureSize{1079, 720}));
}

TEST_F(LoadPictureTest, LoadPictureFileFlattensOntoTheComponentsColour) {
    TPicture target;
    ASSERT_TRUE(LoadPictureFile(screen.Color(), target, FixturePath("transparent.gif")).ok());
    EXPECT_EQ(target.Bitmap().Pixel(5, 3), kColor);
    ASSERT_TRUE(LoadPictureFile(screen.Color(), target, FixturePath("alpha.png")).ok());
    EXPECT_EQ(target.Bitmap().Pixel(0, 0), kColor);
    // A failure reaches the caller of LoadPictureFile.
    EXPECT_FALSE(LoadPictureFile(screen.Color(), target, FixturePath("absent.png")).ok());
    EXPECT_EQ(target.Width(), 5);
}

}  // namespace
}  // namespace velmor
