#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "picture/codecs.h"
#include "show/show_picture_load.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

// The show passes over a JPEG file that is gone without a word: the picture it showed stays and is
// prepared again, as the load would have prepared it. Any other missing picture is a failed load.
TEST(ShowPictureLoadTest, AMissingJpegKeepsThePictureAndPreparesItAgain) {
    testing::TempFolder folder("show-picture-load");
    const std::string shown = folder.file("shown.bmp");
    Bitmap24 bitmap(300, 200);
    bitmap.Fill(0x0000FF);
    ASSERT_TRUE(SaveBmp(shown, bitmap).ok());
    struct Case {
        const char* missing;
        bool passedOver;
    };
    const Case cases[] = {
        {"gone.jpg", true},   // the show's rule
        {"gone.JPEG", true},  // the extension in any case
        {"gone.png", false},  // other formats fail like any damaged file
        {"gone.bmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        PictureStage stage;
        stage.size = PictureSize{1280, 720};
        PictureSlot picture;
        std::unique_ptr<PictureSlot> previous;
        Rect area;
        ASSERT_TRUE(LoadShowPicture(shown, stage, picture, previous, area));
        stage.sizeMode = 2;
        EXPECT_EQ(LoadShowPicture(folder.file(c.missing), stage, picture, previous, area), c.passedOver);
        // Passed over, the old picture is fitted like a newly loaded one (300 divided by the double
        // nearest to 200 / 720 is just below 1080); failed, it stays as it was.
        EXPECT_EQ(picture.Width(), c.passedOver ? 1079 : 300);
        EXPECT_EQ(picture.Height(), c.passedOver ? 720 : 200);
    }
}

TEST(ShowPictureLoadTest, AMissingFirstJpegLeavesAnEmptyBitmap) {
    testing::TempFolder folder("show-picture-load");
    PictureStage stage;
    stage.size = PictureSize{640, 480};
    PictureSlot picture;
    std::unique_ptr<PictureSlot> previous;
    Rect area;
    EXPECT_TRUE(LoadShowPicture(folder.file("gone.jpg"), stage, picture, previous, area));
    EXPECT_TRUE(picture.HasGraphic());
    EXPECT_EQ(picture.Width(), 0);
}

}  // namespace
}  // namespace velmor
