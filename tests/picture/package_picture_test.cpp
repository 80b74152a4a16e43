// The builder's picture option: a photo larger than the chosen size goes into the package scaled
// down to fit it, stood upright, as JPEG, with the date taken and title its captions may show; a
// picture that fits goes as it is.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/file_io.h"
#include "picture/codecs.h"
#include "picture/package_picture.h"
#include "tests/picture/metadata_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

// A JPEG of w x h (as stored) whose left half is dark and right half light, with an Exif block.
std::string PhotoJpeg(int w, int h, const std::string& exif) {
    JpegWriting writing;
    writing.width = w;
    writing.height = h;
    writing.app1 = exif;
    return WriteJpeg(writing, [w](int, unsigned char* row) {
        for (int x = 0; x < w; ++x) std::fill(row + 3 * x, row + 3 * x + 3, x < w / 2 ? 20 : 230);
    });
}

TEST(PackagePicture, ALargePhotoIsStoodUprightShrunkAndKeepsItsDateAndTitle) {
    testing::TempFolder folder("package-picture");
    picture_test::TiffWriter le(false);
    // Orientation 6 (turn right), DateTimeOriginal, ImageDescription.
    const std::string exif = std::string("Exif\0\0", 6) +
                             le.Block({{0x0112, 3, 1, std::string("\x06\x00", 2)}, {0x010E, 2, 9, std::string("Harbour\0\0", 9)}},
                                      {{0x9003, 2, 20, std::string("2024:05:06 07:08:09") + std::string(1, '\0')}});
    const std::string path = folder.file("photo.jpg");
    ASSERT_TRUE(WriteWholeFile(path, PhotoJpeg(400, 200, exif)));  // upright 200 x 400
    PictureFit fit;
    fit.maxWidth = 100;
    fit.maxHeight = 100;
    Result<std::optional<std::string>> r = FitPictureForPackage(path, fit);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_TRUE(r->has_value());
    PictureMetadata metadata;
    DecodeOptions options;
    options.metadata = &metadata;
    Result<Bitmap24> stored = DecodeJpeg(reinterpret_cast<const uint8_t*>((*r)->data()), (*r)->size(), {}, {}, options);
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(stored->Width(), 50);
    EXPECT_EQ(stored->Height(), 100);
    EXPECT_EQ(metadata.orientation, 1) << "the pixels stand upright already";
    // Turned right, the dark left half of the stored picture is the top of the upright one.
    EXPECT_LT(stored->Pixel(25, 10) & 0xFF, 80u);
    EXPECT_GT(stored->Pixel(25, 90) & 0xFF, 180u);
    EXPECT_EQ(metadata.taken, (PictureDateTime{2024, 5, 6, 7, 8, 9}));
    EXPECT_EQ(metadata.Title(), "Harbour");
    std::string original;
    ASSERT_TRUE(ReadWholeFile(path, original));
    EXPECT_EQ(original, PhotoJpeg(400, 200, exif)) << "the author's file stays as it is";

    fit.maxWidth = 200;
    fit.maxHeight = 400;
    r = FitPictureForPackage(path, fit);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->has_value()) << "it fits upright: it goes as it is";
}

TEST(PackagePicture, TheUprightExifCarriesAnyTitle) {
    struct Case {
        PictureMetadata metadata;
        std::string title;  // what the reader finds again
    } cases[] = {
        {[] { PictureMetadata m; m.description = "Plain"; return m; }(), "Plain"},
        // Not ASCII: only XPTitle holds it.
        {[] { PictureMetadata m; m.xmpTitle = "Ström 東京"; return m; }(), "Ström 東京"},
        {PictureMetadata{}, ""},
    };
    for (const Case& c : cases) {
        const std::string exif = UprightExif(c.metadata);
        PictureMetadata back;
        ReadExifBlock(reinterpret_cast<const uint8_t*>(exif.data()), exif.size(), back);
        EXPECT_EQ(back.Title(), c.title);
        EXPECT_EQ(back.orientation, 1);
        EXPECT_FALSE(back.taken.Known());
    }
}

TEST(PackagePicture, SizesAreWidthByHeight) {
    const struct {
        const char* text;
        int32_t w, h;  // 0: refused
    } cases[] = {{"3840x2160", 3840, 2160}, {"1920X1080", 1920, 1080}, {"800*600", 800, 600}, {"3840", 0, 0},
                 {"x2160", 0, 0},          {"10x10", 0, 0},          {"99999x10", 0, 0},   {"-5x100", 0, 0}};
    for (const auto& c : cases) {
        Result<PictureFit> fit = ParsePictureFit(c.text);
        EXPECT_EQ(fit.ok(), c.w != 0) << c.text;
        if (fit) {
            EXPECT_EQ(std::make_pair(fit->maxWidth, fit->maxHeight), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

}  // namespace
}  // namespace velmor
