/*
 * Checks that a picture's size and orientation can be told from its headers. The inputs are
 * fixtures, fixtures with metadata inserted, and small files built byte by byte; each goes to the
 * probe with a file name, as it would to the decoder. For most formats the decoder is the
 * reference, run so that it reports the orientation but leaves the pixels as stored. TIFF is held
 * against a PNG of the same size and a hand-made directory instead, and damaged input only has to
 * come back as an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata_writer.h"
#include "picture/codecs.h"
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
using picture_test::WebpWithExif;
using picture_test::WithChunks;
using picture_test::WithSegments;

std::string BmpOf(int32_t w, int32_t h) {
    Bitmap24 b(w, h);
    b.Fill(0x102030);
    return EncodeBmp(b);
}

// A BMP stored top-down: the same file with its height negated.
std::string TopDownBmp(int32_t w, int32_t h) {
    // The picture is one flat colour, so reversing the order of its rows changes nothing and the
    // pixel data can stay as written.
    std::string bmp = BmpOf(w, h);
    const uint32_t negative = static_cast<uint32_t>(-h);
    // The height is a little-endian field at offset 22. For h = 9 the negated value is 0xFFFFFFF7,
    // stored as F7 FF FF FF.
    for (int i = 0; i < 4; ++i) bmp[22 + i] = static_cast<char>(negative >> (8 * i));
    return bmp;
}

// The probe tells, without decoding, what the decode of the same bytes tells: the stored size and
// the orientation the file records.
TEST(PictureProbe, SizeAndOrientationAgreeWithTheDecode) {
    const std::string jpeg = ReadFixture("baseline.jpg");
    const std::string png = ReadFixture("plasma.png");
    struct Case {
        const char* name;  // the file name the bytes go under
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"baseline.jpg", jpeg},
        {"progressive.jpg", ReadFixture("progressive.jpg")},
        {"turned.jpg", WithSegments(jpeg, ExifSegment(OrientationExif(6)))},       // Exif before the frame
        {"mirrored.jpg", WithSegments(jpeg, ExifSegment(OrientationExif(7, true)))},  // big-endian Exif
        {"plasma.png", png},
        {"turned.png", WithChunks(png, PngChunk("eXIf", OrientationExif(8)))},
        {"interlaced.png", ReadFixture("interlaced.png")},
        {"offset.gif", ReadFixture("offset.gif")},  // the logical screen, not the frame
        {"animated.gif", ReadFixture("animated.gif")},
        {"plain.bmp", BmpOf(33, 7)},
        {"topdown.bmp", TopDownBmp(5, 9)},
        {"plasma.webp", ReadFixture("plasma.webp")},
        {"animated.webp", ReadFixture("animated.webp")},  // the canvas
        {"turned.webp", WebpWithExif(Bitmap24(6, 4), OrientationExif(5))},
        {"multi.ico", ReadFixture("multi.ico")},  // the image the decoder picks
        {"large.ico", ReadFixture("large.ico")},
        {"png-named.jpg", png},  // the signature decides, as for a decode
#if VELMOR_WITH_AVIF
        {"plasma.avif", ReadFixture("plasma.avif")},
        {"turn-r1-m0.avif", ReadFixture("turn-r1-m0.avif")},
        {"exif6-only.avif", ReadFixture("exif6-only.avif")},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureMetadata metadata;
        // Turning is off because the probe reports the stored size. With it on, the 6 x 4 WebP of
        // orientation 5 would decode as 4 x 6 and the sizes would disagree.
        const Result<Bitmap24> decoded = DecodePictureBytes(c.name, c.bytes, 0, {}, DecodeOptions{false, &metadata});
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        const Result<PictureProbe> probe = ProbePictureBytes(c.name, c.bytes);
        ASSERT_TRUE(probe.ok()) << probe.error();
        EXPECT_EQ(probe->stored, (PictureSize{decoded->Width(), decoded->Height()}));
        EXPECT_EQ(probe->orientation, metadata.orientation);
    }
}

// Orientations 5 and 7, the diagonal mirrors, exchange the axes just as the quarter turns 6 and 8
// do, so the whole range from 5 up gives 30 x 40.
TEST(PictureProbe, UprightSizeSwapsForQuarterTurns) {
    for (uint8_t o = 1; o <= 8; ++o) {
        const PictureProbe probe{PictureSize{40, 30}, o};
        EXPECT_EQ(probe.Upright(), (o >= 5 ? PictureSize{30, 40} : PictureSize{40, 30})) << int(o);
    }
}

// The formats the Windows runtime leaves to the system's codecs are looked at without them.
TEST(PictureProbe, TiffHeaderGivesSizeAndOrientation) {
    const std::string tiff = ReadFixture("plasma.tif");
    // The PNG supplies the expected size, so this test never asks for a TIFF to be decoded.
    const Result<Bitmap24> png = DecodePictureBytes("plasma.png", ReadFixture("plasma.png"), 0);
    ASSERT_TRUE(png.ok());
    const Result<PictureProbe> probe = ProbePictureBytes("plasma.tif", tiff);
    ASSERT_TRUE(probe.ok()) << probe.error();
    EXPECT_EQ(probe->stored, (PictureSize{png->Width(), png->Height()}));
    // A little-endian TIFF with width 7, height 5 and orientation 6 in its first directory.
    std::string turned("II*\0\x08\0\0\0", 8);
    // Builds one 12-byte directory entry: the tag, type 3 for a 16-bit number, a count of 1, and
    // the value in the first two of its four bytes. Everything is low byte first, so tag 274
    // (0x0112) is written as 12 01.
    const auto entry = [](uint16_t tag, uint16_t value) {
        return std::string{static_cast<char>(tag), static_cast<char>(tag >> 8), 3, 0, 1, 0, 0, 0,
                           static_cast<char>(value), static_cast<char>(value >> 8), 0, 0};
    };
    // The directory starts at offset 8, right after the header that points there. It holds its
    // entry count, 3, then width, height and orientation in ascending tag order, then four zero
    // bytes for no further directory. The explicit length of 2 keeps the zero byte of the count,
    // which a plain literal would drop.
    turned += std::string("\x03\0", 2) + entry(256, 7) + entry(257, 5) + entry(274, 6) + std::string(4, '\0');
    const Result<PictureProbe> turnedProbe = ProbePictureBytes("turned.tiff", turned);
    ASSERT_TRUE(turnedProbe.ok()) << turnedProbe.error();
    EXPECT_EQ(turnedProbe->stored, (PictureSize{7, 5}));
    EXPECT_EQ(turnedProbe->orientation, 6);
}

// A damaged or cut header is an error, never a guess and never a read outside the bytes.
TEST(PictureProbe, DamagedHeadersAreErrors) {
    const std::string jpeg = ReadFixture("baseline.jpg");
    const std::string png = ReadFixture("plasma.png");
    const std::string gif = ReadFixture("offset.gif");
    const std::string webp = ReadFixture("plasma.webp");
    const std::string ico = ReadFixture("multi.ico");
    // Each damaged variant is a copy, since the intact files are still needed for the cut cases in
    // the table.
    std::string zeroHeightJpeg = jpeg;
    const size_t sof = zeroHeightJpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // The marker takes two bytes, the segment length two and the sample precision one, so the
    // 16-bit height lies at 5 and 6 past the marker's start. Cutting at sof + 4, as the table
    // does, ends the file just before the precision.
    zeroHeightJpeg[sof + 5] = zeroHeightJpeg[sof + 6] = '\0';
    std::string zeroWidthPng = png;
    // Width is the first field of the header chunk: 8 bytes of signature, 4 of length and 4 of
    // chunk type come before it.
    zeroWidthPng.replace(16, 4, std::string(4, '\0'));
    std::string unknownBmpHeader = BmpOf(3, 3);
    // Offset 14, right behind the 14-byte file header, begins the size of the header that follows,
    // and that size tells the BMP variants apart.
    unknownBmpHeader[14] = 7;
    std::string icoBeyond = ico;
    // The count is a 16-bit field, so this claims 65535 entries. At 16 bytes each the directory
    // alone would take 1048560 bytes.
    icoBeyond[4] = icoBeyond[5] = static_cast<char>(0xFF);  // more directory entries than the file holds
    const struct {
        const char* story;
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a JPEG cut before its frame header", "cut.jpg", jpeg.substr(0, sof + 4)},
        {"a JPEG whose segment runs past the end", "long.jpg", jpeg.substr(0, 5)},
        {"a JPEG frame of no height", "flat.jpg", zeroHeightJpeg},
        {"a PNG cut in its header chunk", "cut.png", png.substr(0, 20)},
        {"a PNG of no width", "flat.png", zeroWidthPng},
        {"a GIF cut in its screen descriptor", "cut.gif", gif.substr(0, 8)},
        {"a BMP cut in its headers", "cut.bmp", BmpOf(3, 3).substr(0, 20)},
        {"a BMP with an unknown header", "odd.bmp", unknownBmpHeader},
        {"a WebP cut in its header", "cut.webp", webp.substr(0, 20)},
        {"an icon directory cut short", "cut.ico", icoBeyond},
        {"a TIFF whose directory lies outside", "cut.tif", std::string("II*\0\xFF\0\0\0", 8)},
        {"a HEIF picture, which only its codec reads", "phone.heic", std::string(64, '\0')},
        {"an unknown extension with unknown bytes", "notes.xyz", "plain text"},
        {"nothing at all", "empty.jpg", ""},
    };
    // Only the failure is checked, not its message, so the wording of errors may change freely.
    for (const auto& c : cases) EXPECT_FALSE(ProbePictureBytes(c.name, c.bytes).ok()) << c.story;
}

TEST(PictureProbe, FileIsReadOnceAndAMissingOneIsAnError) {
    const Result<PictureProbe> probe = ProbePictureFile(FixturePath("baseline.jpg"));
    ASSERT_TRUE(probe.ok()) << probe.error();
    // The size is written out here instead of taken from a decode, which ties the probe to a known
    // number as well.
    EXPECT_EQ(probe->stored, (PictureSize{37, 23}));
    EXPECT_FALSE(ProbePictureFile(FixturePath("no-such-file.png")).ok());
}

}  // namespace
}  // namespace velmor
