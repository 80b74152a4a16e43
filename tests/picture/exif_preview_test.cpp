#include <gtest/gtest.h>

#include <string>

#include "picture/exif_preview.h"
#include "tests/support/jpeg_writer.h"

namespace velmor {
namespace {

std::string Plain(int w, int h, unsigned char value) {
    JpegWriting j;
    j.width = w;
    j.height = h;
    return WriteJpeg(j, [&](int, unsigned char* row) { std::fill(row, row + 3 * w, value); });
}

// The photo with its Exif segment; the preview found, as the bytes it names.
std::optional<std::string> PreviewOf(const ExifPreviewWriting& exif) {
    JpegWriting j;
    j.width = 32;
    j.height = 24;
    j.app1 = ExifWithPreview(exif);
    const std::string photo = WriteJpeg(j, [](int, unsigned char* row) { std::fill(row, row + 96, 200); });
    const auto* data = reinterpret_cast<const uint8_t*>(photo.data());
    std::optional<ByteRange> found = FindJpegExifPreview(data, photo.size());
    if (!found) return std::nullopt;
    EXPECT_TRUE(found->data >= data && found->data + found->size <= data + photo.size());
    return std::string(reinterpret_cast<const char*>(found->data), found->size);
}

TEST(ExifPreview, FoundWhereIfd1PointsAndNowhereOutsideTheBlock) {
    const std::string preview = Plain(16, 12, 50);
    EXPECT_EQ(PreviewOf({preview}), preview);
    // The TIFF block of ExifWithPreview: header 8, IFD0 18, IFD1 30 bytes, then the preview at 56.
    const uint32_t end = 56 + static_cast<uint32_t>(preview.size());
    struct Case {
        const char* what;
        ExifPreviewWriting exif;
    } cases[] = {
        {"an offset past the block", {preview, 1, end, 4}},
        {"a length one byte past the block", {preview, 1, std::nullopt, end - 56 + 1}},
        {"offset and length that wrap round in 32 bits", {preview, 1, 0xFFFFFFF0u, 0x20}},
        {"a length of 0", {preview, 1, std::nullopt, 0}},
        {"IFD1 outside the block", {preview, 1, std::nullopt, std::nullopt, 0x7FFFFFFF}},
        {"no IFD1 (IFD0 ends the chain)", {preview, 1, std::nullopt, std::nullopt, 0}},
        {"IFD1 is IFD0 again", {preview, 1, std::nullopt, std::nullopt, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewOf(c.exif), std::nullopt) << c.what;
    // A preview that ends exactly at the block's end is inside it.
    EXPECT_EQ(PreviewOf({preview, 1, std::nullopt, end - 56}), preview);
}

TEST(ExifPreview, TheWalkReadsTheSegmentsBeforeTheScanAndStopsThere) {
    const std::string preview = Plain(16, 12, 50);
    JpegWriting j;
    j.width = 32;
    j.height = 24;
    j.app1 = ExifWithPreview({preview, 6});
    const std::string photo = WriteJpeg(j, [](int, unsigned char* row) { std::fill(row, row + 96, 200); });
    PictureMetadata metadata;
    const auto* data = reinterpret_cast<const uint8_t*>(photo.data());
    ASSERT_TRUE(FindJpegExifPreview(data, photo.size(), &metadata));
    EXPECT_EQ(metadata.orientation, 6);
    // Cut anywhere, the file gives the preview or nothing, and never a range past the cut.
    for (size_t cut = 0; cut < photo.size(); cut += 7) {
        std::optional<ByteRange> found = FindJpegExifPreview(data, cut);
        if (found) EXPECT_LE(found->data + found->size, data + cut) << cut;
    }
    // An Exif block that is not in an APP1 segment is no Exif block.
    std::string app2 = photo;
    const size_t app1 = photo.find("\xFF\xE1");
    ASSERT_NE(app1, std::string::npos);
    app2[app1 + 1] = '\xE2';
    EXPECT_FALSE(FindJpegExifPreview(reinterpret_cast<const uint8_t*>(app2.data()), app2.size()));
}

}  // namespace
}  // namespace velmor
