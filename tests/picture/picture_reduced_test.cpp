// The reduced decode that velmor-pack checks pictures with: a JPEG at an eighth of its size, which
// must come to the same verdict as the show's full decode. libjpeg still reads and entropy-decodes
// every byte of every scan at that scale, so a file damaged anywhere in its data is refused with the
// same error, and the pixel limit is the full picture's, from its header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "picture/codecs.h"
#include "picture/orientation.h"
#include "picture_test_util.h"
#include "tests/support/jpeg_writer.h"

namespace velmor {
namespace {

// A decode for checking a picture rather than showing it.
const DecodeOptions kReduced{false, nullptr, true};

using picture_test::FixturePath;
using picture_test::ReadFixture;
using picture_test::ScratchFolder;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A photo-like 640 x 480 JPEG whose scan data is long enough to be damaged in its middle: grain on
// gradients, so most blocks carry many coefficients.
std::string GrainyJpeg(const std::string& app1 = std::string()) {
    JpegWriting w;
    w.width = kWidth;
    w.height = kHeight;
    w.app1 = app1;
    uint32_t noise = 12345;
    return WriteJpeg(w, [&](int y, unsigned char* row) {
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = static_cast<int>((noise >> 24) & 63) - 32;
            row[3 * x] = static_cast<unsigned char>(std::min(255, std::max(0, x * 255 / kWidth + grain)));
            row[3 * x + 1] = static_cast<unsigned char>(std::min(255, std::max(0, y * 255 / kHeight - grain)));
            row[3 * x + 2] = static_cast<unsigned char>(std::min(255, std::max(0, 128 + grain)));
        }
    });
}

// Where the entropy-coded data of the first scan begins: after the start-of-scan marker and its
// header (FF DA never occurs inside entropy-coded data).
size_t ScanDataStart(const std::string& jpeg) {
    const size_t sos = jpeg.find("\xFF\xDA");
    EXPECT_NE(sos, std::string::npos);
    const size_t length = (static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]);
    return sos + 2 + length;
}

// Cut in the middle of the scan data.
std::string CutInScan(std::string jpeg) {
    const size_t start = ScanDataStart(jpeg);
    jpeg.resize(start + (jpeg.size() - start) / 2);
    return jpeg;
}

// In the middle of the scan data, 16 bytes of set bits (each FF stuffed with its 00, as the data
// holds them): no Huffman code is all ones, so the decoder meets a code that does not exist.
std::string CorruptHuffmanCode(std::string jpeg) {
    const size_t start = ScanDataStart(jpeg);
    size_t at = start + (jpeg.size() - start) / 2;
    std::string ones;
    for (int i = 0; i < 16; ++i) ones += std::string("\xFF\x00", 2);
    jpeg.replace(at, ones.size(), ones);
    return jpeg;
}

// The header's size changed to w x h (the first start-of-frame marker).
std::string ClaimSize(std::string jpeg, unsigned w, unsigned h) {
    size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos) sof = jpeg.find("\xFF\xC2");
    EXPECT_NE(sof, std::string::npos);
    jpeg[sof + 5] = static_cast<char>(h >> 8);
    jpeg[sof + 6] = static_cast<char>(h & 0xFF);
    jpeg[sof + 7] = static_cast<char>(w >> 8);
    jpeg[sof + 8] = static_cast<char>(w & 0xFF);
    return jpeg;
}

std::string Fixture(const char* name) { return ReadFixture(name); }

TEST(PictureReduced, ComesToTheFullDecodesVerdict) {
    // "Exif", TIFF header (little-endian), IFD0 with one entry: Orientation = 6.
    static const char kExif6[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                  0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    const std::string grainy = GrainyJpeg();
    const std::string progressive = Fixture("progressive.jpg");
    const struct Case {
        const char* story;
        std::string bytes;
        const char* savedAs;
        bool refused;              // what the show's decode says of it
        uint64_t maxPixels = kMaxPicturePixels;
        bool damaged = false;      // shown all the same, its damage visible in the reduced picture too
    } cases[] = {
        {"a whole photo", grainy, "whole.jpg", false},
        {"a photo whose camera was held upright", GrainyJpeg(std::string(kExif6, sizeof kExif6)), "turned.jpg", false},
        {"cut in the middle of its scan data", CutInScan(grainy), "cut.jpg", true},
        // libjpeg warns and reads the code as a zero, as viewers do, and the show shows the photo
        // with a damaged stretch: no refusal, in either decode.
        {"a Huffman code that does not exist in the middle of its scan data", CorruptHuffmanCode(grainy), "huffman.jpg",
         false, kMaxPicturePixels, true},
        {"its last six bytes gone", grainy.substr(0, grainy.size() - 6), "short.jpg", true},
        {"progressive, cut in its first scan", CutInScan(progressive), "progressive-cut.jpg", true},
        {"progressive, its last scan missing", progressive.substr(0, progressive.rfind("\xFF\xDA")), "progressive-last.jpg", true},
        {"CMYK, cut in its scan", CutInScan(Fixture("cmyk.jpg")), "cmyk-cut.jpg", true},
        {"a header only", grainy.substr(0, ScanDataStart(grainy)), "header.jpg", true},
        // The limit is the full size: an eighth of 640 x 480 would pass it.
        {"over the pixel limit", grainy, "limit.jpg", true, kWidth * kHeight - 1},
        {"a header claiming 20000 x 20000", ClaimSize(grainy, 20000, 20000), "huge.jpg", true},
        // The other formats decode in full.
        {"a PNG", Fixture("plasma.png"), "plasma.png", false},
        {"a PNG cut in its pixels", Fixture("plasma.png").substr(0, 1000), "plasma-cut.png", true},
        {"a WebP cut in its data", Fixture("plasma.webp").substr(0, 300), "plasma-cut.webp", true},
    };
    ScratchFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.File("intact.jpg"), grainy));
    const Result<Bitmap24> intact = DecodePictureFile(folder.File("intact.jpg"), kDefaultPictureColor, {}, kReduced);
    ASSERT_TRUE(intact.ok()) << intact.error();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        const std::string path = folder.File(c.savedAs);
        ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        PictureLimits limits;
        limits.maxPixels = c.maxPixels;
        PictureMetadata fullMetadata, reducedMetadata;
        const Result<Bitmap24> full = DecodePictureFile(path, kDefaultPictureColor, limits, {false, &fullMetadata});
        const Result<Bitmap24> reduced = DecodePictureFile(path, kDefaultPictureColor, limits, {false, &reducedMetadata, true});
        ASSERT_EQ(!full.ok(), c.refused) << (full.ok() ? "" : full.error());
        ASSERT_EQ(!reduced.ok(), c.refused) << (reduced.ok() ? "" : reduced.error());
        if (c.refused) {
            EXPECT_EQ(reduced.error(), full.error());
            continue;
        }
        EXPECT_EQ(reducedMetadata.orientation, fullMetadata.orientation);
        if (c.damaged) {
            EXPECT_NE(*reduced, *intact);
        }
        const bool jpeg = std::string(c.savedAs).find(".jpg") != std::string::npos;
        EXPECT_EQ(reduced->Width(), jpeg ? (full->Width() + 7) / 8 : full->Width());
        EXPECT_EQ(reduced->Height(), jpeg ? (full->Height() + 7) / 8 : full->Height());
    }
}

}  // namespace
}  // namespace velmor
