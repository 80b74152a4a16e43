#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <webp/encode.h>

#include "tests/support/show_preparation.h"
#include "metadata_writer.h"
#include "picture/codecs.h"
#include "picture/fitting.h"
#include "picture/orientation.h"
#include "picture_test_util.h"

namespace velmor {
namespace {

using picture_test::Bytes;
using picture_test::ExifSegment;
using picture_test::FixturePath;
using picture_test::OrientationExif;
using picture_test::PngChunk;
using picture_test::ReadFixture;
using picture_test::ScratchFolder;
using picture_test::WithChunks;
using picture_test::WithSegments;
using picture_test::WebpWithExif;

// A picture drawn as rows of letters, each letter its own colour: "ABC/DEF" is 3 x 2.
Bitmap24 Letters(const std::string& rows) {
    int32_t w = static_cast<int32_t>(rows.find('/'));
    if (w < 0) w = static_cast<int32_t>(rows.size());
    const int32_t h = static_cast<int32_t>((rows.size() + 1) / (static_cast<size_t>(w) + 1));
    Bitmap24 b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const auto c = static_cast<uint8_t>(rows[static_cast<size_t>(y) * (static_cast<size_t>(w) + 1) + static_cast<size_t>(x)]);
            b.SetPixel(x, y, MakeColorRef(c, static_cast<uint8_t>(c * 3), static_cast<uint8_t>(255 - c)));
        }
    return b;
}

// The stored picture ABC/DEF as each orientation stands it upright.
struct OrientationCase {
    uint8_t orientation;
    const char* upright;
};
const OrientationCase kOrientations[] = {
    {1, "ABC/DEF"},
    {2, "CBA/FED"},     // mirrored left-right
    {3, "FED/CBA"},     // half turn
    {4, "DEF/ABC"},     // mirrored top-bottom
    {5, "AD/BE/CF"},    // mirrored on the main diagonal
    {6, "DA/EB/FC"},    // quarter turn clockwise: the top row becomes the right column
    {7, "FC/EB/DA"},    // mirrored on the other diagonal
    {8, "CF/BE/AD"},    // quarter turn counter-clockwise
};

TEST(Orientation, EachOrientationStandsThePictureUpright) {
    const Bitmap24 stored = Letters("ABC/DEF");
    for (const OrientationCase& c : kOrientations) {
        EXPECT_EQ(OrientBitmap(stored, c.orientation), Letters(c.upright)) << int(c.orientation);
        // Its inverse turns it back.
        EXPECT_EQ(OrientBitmap(OrientBitmap(stored, c.orientation), InverseOrientation(c.orientation)), stored)
            << int(c.orientation);
    }
}

TEST(Orientation, PngEXIfChunkTurnsThePictureUnlessAskedForAsStored) {
    ScratchFolder folder;
    const Bitmap24 stored = Letters("ABC/DEF");
    Result<std::string> png = EncodePng(stored);
    ASSERT_TRUE(png.ok());
    for (const OrientationCase& c : kOrientations) {
        const std::string path = folder.File("o" + std::to_string(c.orientation) + ".png");
        ASSERT_TRUE(WriteWholeFile(path, WithChunks(*png, PngChunk("eXIf", OrientationExif(c.orientation, true)))));
        Result<Bitmap24> upright = DecodePictureFile(path, 0, {}, DecodeOptions{true, nullptr});
        ASSERT_TRUE(upright.ok()) << upright.error();
        EXPECT_EQ(*upright, Letters(c.upright)) << int(c.orientation);
        Result<Bitmap24> asStored = DecodePictureFile(path, 0, {}, DecodeOptions{false, nullptr});
        ASSERT_TRUE(asStored.ok());
        EXPECT_EQ(*asStored, stored) << int(c.orientation);
    }
}

TEST(Orientation, PngTurnedWhileResamplingEqualsTurningThenResampling) {
    // Opaque, with alpha flattened onto the colour, and interlaced (resampled once whole).
    for (const char* file : {"plasma.png", "grey-alpha.png", "interlaced.png"}) {
        const std::string plain = ReadFixture(file);
        Result<Bitmap24> stored = DecodePng(Bytes(plain), plain.size(), 0x204060);
        ASSERT_TRUE(stored.ok()) << file;
        for (uint8_t o : {1, 3, 6, 7}) {
            const std::string png = WithChunks(plain, PngChunk("eXIf", OrientationExif(o)));
            const Bitmap24 upright = OrientBitmap(*stored, o);
            for (PictureSize size : {PictureSize{20, 12}, PictureSize{80, 50}, PictureSize{13, 29}}) {
                PictureSize asked;
                PictureMetadata metadata;
                Result<Bitmap24> streamed = DecodePng(Bytes(png), png.size(), 0x204060, {},
                                                      [&](int32_t w, int32_t h) {
                                                          asked = {w, h};
                                                          return size;
                                                      },
                                                      DecodeOptions{true, &metadata});
                ASSERT_TRUE(streamed.ok()) << file;
                EXPECT_EQ(asked, (PictureSize{upright.Width(), upright.Height()})) << file << " " << int(o);
                EXPECT_EQ(*streamed, ResampleBitmap(upright, size.width, size.height))
                    << file << " " << int(o) << " to " << size.width << "x" << size.height;
                EXPECT_EQ(metadata.pixelsUpright, o != 1);
            }
        }
    }
}

TEST(Orientation, JpegTurnedWhileResamplingEqualsTurningThenResampling) {
    const std::string plain = ReadFixture("baseline.jpg");  // 37 x 23
    Result<Bitmap24> stored = DecodeJpeg(Bytes(plain), plain.size());
    ASSERT_TRUE(stored.ok());
    for (uint8_t o = 1; o <= 8; ++o) {
        const std::string jpeg = WithSegments(plain, ExifSegment(OrientationExif(o, o % 2 == 0)));
        const Bitmap24 upright = OrientBitmap(*stored, o);
        PictureMetadata metadata;
        Result<Bitmap24> whole = DecodeJpeg(Bytes(jpeg), jpeg.size(), {}, {}, DecodeOptions{true, &metadata});
        ASSERT_TRUE(whole.ok());
        EXPECT_EQ(*whole, upright) << int(o);
        EXPECT_EQ(metadata.pixelsUpright, o != 1);
        // Shrinking, growing and mixed sizes, odd and even: the streamed result is the upright
        // picture resampled, to the pixel.
        for (PictureSize size : {PictureSize{20, 12}, PictureSize{5, 3}, PictureSize{80, 50}, PictureSize{13, 29},
                                 PictureSize{1, 1}}) {
            PictureSize asked;
            Result<Bitmap24> streamed = DecodeJpeg(Bytes(jpeg), jpeg.size(), {},
                                                   [&](int32_t w, int32_t h) {
                                                       asked = {w, h};
                                                       return size;
                                                   },
                                                   DecodeOptions{true, nullptr});
            ASSERT_TRUE(streamed.ok());
            EXPECT_EQ(asked, (PictureSize{upright.Width(), upright.Height()})) << int(o);
            EXPECT_EQ(*streamed, ResampleBitmap(upright, size.width, size.height))
                << int(o) << " to " << size.width << "x" << size.height;
        }
        // As stored: the orientation is read but the pixels stay.
        Result<Bitmap24> asStored = DecodeJpeg(Bytes(jpeg), jpeg.size());
        ASSERT_TRUE(asStored.ok());
        EXPECT_EQ(*asStored, *stored) << int(o);
    }
}

TEST(Orientation, WebpExifChunkTurnsThePictureAndTheRuleSeesItUpright) {
    const Bitmap24 stored = Letters("ABC/DEF");
    for (const OrientationCase& c : kOrientations) {
        // Some writers keep the JPEG segment's "Exif\0\0" in front of the TIFF header.
        const std::string exif = (c.orientation % 2 ? std::string() : std::string("Exif\0\0", 6)) +
                                 OrientationExif(c.orientation, c.orientation > 4);
        const std::string webp = WebpWithExif(stored, exif);
        PictureMetadata metadata;
        Result<Bitmap24> upright = DecodeWebp(Bytes(webp), webp.size(), 0, {}, {}, DecodeOptions{true, &metadata});
        ASSERT_TRUE(upright.ok()) << upright.error();
        EXPECT_EQ(*upright, Letters(c.upright)) << int(c.orientation);
        EXPECT_EQ(metadata.orientation, c.orientation);
        Result<Bitmap24> asStored = DecodeWebp(Bytes(webp), webp.size(), 0, {}, {}, DecodeOptions{false, nullptr});
        ASSERT_TRUE(asStored.ok());
        EXPECT_EQ(*asStored, stored) << int(c.orientation);
        // Scaled as it decodes: the rule is asked about the upright size and its answer is the
        // size of the upright result.
        PictureSize asked;
        Result<Bitmap24> scaled = DecodeWebp(Bytes(webp), webp.size(), 0, {},
                                             [&](int32_t w, int32_t h) {
                                                 asked = {w, h};
                                                 return PictureSize{w * 2, h * 3};
                                             },
                                             DecodeOptions{true, nullptr});
        ASSERT_TRUE(scaled.ok());
        EXPECT_EQ(asked, (PictureSize{upright->Width(), upright->Height()})) << int(c.orientation);
        EXPECT_EQ(scaled->Width(), upright->Width() * 2) << int(c.orientation);
        EXPECT_EQ(scaled->Height(), upright->Height() * 3) << int(c.orientation);
    }
}

#if VELMOR_WITH_AVIF
// Each fixture holds plasma.png stored turned, losslessly, with the container's rotation and
// mirror, or an Exif orientation, that stand it upright again (scripts/make-picture-fixtures.sh).
// libavif hands the container's turn to its caller; it must be applied, and an Exif orientation
// only where the container has none: exif6.avif carries both, as converters from JPEG write it.
TEST(Orientation, AvifContainerTurnOrElseExifTurnsThePictureOnce) {
    const struct {
        const char* file;
        uint8_t orientation;
    } cases[] = {
        {"turn-r1.avif", 8},     // a quarter counter-clockwise
        {"turn-r2.avif", 3},     // a half turn
        {"turn-r3.avif", 6},     // three quarters counter-clockwise: a quarter clockwise
        {"turn-m0.avif", 4},     // top and bottom exchanged
        {"turn-m1.avif", 2},     // left and right exchanged
        {"turn-r1-m0.avif", 5},  // rotated, then mirrored
        {"turn-r3-m0.avif", 7},
        {"exif6.avif", 6},       // Exif 6 and the rotation it implies
        {"exif6-only.avif", 6},  // Exif 6, no rotation property
    };
    Result<Bitmap24> plasma = DecodePictureFile(FixturePath("plasma.png"));
    ASSERT_TRUE(plasma.ok());
    for (const auto& c : cases) {
        PictureMetadata metadata;
        Result<Bitmap24> upright = DecodePictureFile(FixturePath(c.file), 0, {}, DecodeOptions{true, &metadata});
        ASSERT_TRUE(upright.ok()) << c.file << ": " << upright.error();
        EXPECT_EQ(metadata.orientation, c.orientation) << c.file;
        EXPECT_EQ(*upright, *plasma) << c.file;
        Result<Bitmap24> asStored = DecodePictureFile(FixturePath(c.file), 0, {}, DecodeOptions{false, nullptr});
        ASSERT_TRUE(asStored.ok()) << c.file;
        EXPECT_EQ(*asStored, OrientBitmap(*plasma, InverseOrientation(c.orientation))) << c.file;
    }
}
#endif

// A platform decoder that reports a quarter turn; the turning one hands the pixels out upright
// itself, as some system codecs do.
class QuarterTurnDecoder : public PlatformPictureDecoder {
public:
    explicit QuarterTurnDecoder(bool turnsItself) : turnsItself_(turnsItself) {}
    bool Knows(const std::string& upperExt) const override { return upperExt == ".TURN"; }
    Result<Bitmap24> Decode(const std::string&, const std::string&, ColorRef, const PictureLimits&,
                            PictureMetadata& metadata) const override {
        metadata.orientation = 6;
        metadata.pixelsUpright = turnsItself_;
        return turnsItself_ ? Letters("DA/EB/FC") : Letters("ABC/DEF");
    }

private:
    bool turnsItself_;
};

TEST(Orientation, APictureIsNeverTurnedTwice) {
    for (bool turnsItself : {false, true}) {
        SetPlatformPictureDecoder(std::make_shared<QuarterTurnDecoder>(turnsItself));
        Result<Bitmap24> upright = DecodePictureFile("photo.turn", 0, {}, DecodeOptions{true, nullptr});
        Result<Bitmap24> asStored = DecodePictureFile("photo.turn", 0, {}, DecodeOptions{false, nullptr});
        ASSERT_TRUE(upright.ok() && asStored.ok());
        EXPECT_EQ(*upright, Letters("DA/EB/FC")) << turnsItself;
        // As stored means as stored, even from a decoder that turns on its own.
        EXPECT_EQ(*asStored, Letters("ABC/DEF")) << turnsItself;
    }
    SetPlatformPictureDecoder(nullptr);
}

// The show's preparation for a 20 x 20 screen: the fixture is 37 x 23.
class OrientedLoadTest : public ::testing::Test {
protected:
    OrientedLoadTest() {
        prep.stage.size = PictureSize{20, 20};
        prep.stage.color = 0x102030;
    }
    std::string OrientedJpeg(uint8_t orientation) {
        const std::string path = folder.File("o" + std::to_string(orientation) + ".jpg");
        EXPECT_TRUE(WriteWholeFile(path, WithSegments(ReadFixture("baseline.jpg"), ExifSegment(OrientationExif(orientation)))));
        return path;
    }
    ScratchFolder folder;
    testing::ShowPreparation prep;
};

TEST_F(OrientedLoadTest, JpegsFitWhileDecodingAsTheyWillStand) {
    Result<Bitmap24> stored = DecodePictureFile(FixturePath("baseline.jpg"));
    ASSERT_TRUE(stored.ok());
    for (uint8_t sizeMode : {0, 2})
        for (uint8_t o = 1; o <= 8; ++o) {
            // The fast path (fitted while decoding) against decoding, turning and fitting apart.
            prep.stage.sizeMode = sizeMode;
            prep.previous.reset();  // each its own predecessor, so none is enlarged
            prep.Load(OrientedJpeg(o));
            Bitmap24 expected;
            ASSERT_TRUE(*FitPicture(OrientBitmap(*stored, o), sizeMode, 20, 20, 0x102030, expected));
            EXPECT_EQ(expected.Width(), SwapsAxes(o) ? 12 : 20);
            EXPECT_EQ(prep.picture.Bitmap(), expected) << "size mode " << int(sizeMode) << ", orientation " << int(o);
        }
}

TEST_F(OrientedLoadTest, AutoRotateOffShowsThePictureAsStored) {
    Result<Bitmap24> stored = DecodePictureFile(FixturePath("baseline.jpg"));
    ASSERT_TRUE(stored.ok());
    prep.stage.autoRotate = false;
    for (uint8_t sizeMode : {0, 1}) {
        prep.stage.sizeMode = sizeMode;
        prep.previous.reset();
        prep.Load(OrientedJpeg(6));
        Bitmap24 expected;
        ASSERT_TRUE(*FitPicture(*stored, sizeMode, 20, 20, 0x102030, expected));
        EXPECT_EQ(prep.picture.Bitmap(), expected) << int(sizeMode);
    }
    // And on: size mode 1 (no fast path) cuts the upright picture.
    prep.stage.autoRotate = true;
    prep.previous.reset();
    prep.Load(OrientedJpeg(6));
    Bitmap24 expected;
    ASSERT_TRUE(*FitPicture(OrientBitmap(*stored, 6), 1, 20, 20, 0x102030, expected));
    EXPECT_EQ(prep.picture.Bitmap(), expected);
}

}  // namespace
}  // namespace velmor
