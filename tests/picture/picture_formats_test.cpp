// The formats phones, the web and print workflows bring: pictures whose extension names another
// format than their content, icons read by our own reader, and CMYK and YCCK JPEGs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#if VELMOR_WITH_AVIF
#include <avif/avif.h>
#endif

#include "picture/codecs.h"
#include "picture/file_loader.h"
#include "picture/fitting.h"
#include "picture_test_util.h"
#include "tests/support/jpeg_writer.h"

namespace velmor {
namespace {

using picture_test::Bytes;
using picture_test::FixturePath;
using picture_test::ReadFixture;
using picture_test::ScratchFolder;

const ColorRef kFlatColor = MakeColorRef(0x20, 0x40, 0x60);

struct LyingCase {
    const char* fixture;
    const char* savedAs;
};

// A picture saved from the web under another format's extension is decoded by its content, to the
// same pixels as under its own name, also through the JPEG path of the file loader.
TEST(PictureFormats, AnExtensionThatLiesGivesWayToTheSignature) {
    const LyingCase cases[] = {
        {"plasma.png", "png-as.jpg"},
        {"alpha.png", "alpha-as.jpeg"},  // flattened onto the colour like any PNG
        {"baseline.jpg", "jpeg-as.png"},
        {"transparent.gif", "gif-as.bmp"},
        {"plasma.png.ref.bmp", "bmp-as.gif"},
        {"plasma.webp", "webp-as.jpg"},
        {"progressive.jpg", "jpeg-as.webp"},
#if VELMOR_WITH_AVIF
        {"plasma.avif", "avif-as.png"},
#endif
    };
    ScratchFolder folder;
    for (const LyingCase& c : cases) {
        Result<Bitmap24> expected = DecodePictureFile(FixturePath(c.fixture), kFlatColor);
        ASSERT_TRUE(expected.ok()) << c.fixture << ": " << expected.error();
        const std::string path = folder.File(c.savedAs);
        ASSERT_TRUE(WriteWholeFile(path, ReadFixture(c.fixture)));
        Result<Bitmap24> decoded = DecodePictureFile(path, kFlatColor);
        ASSERT_TRUE(decoded.ok()) << c.savedAs << ": " << decoded.error();
        EXPECT_EQ(*decoded, *expected) << c.savedAs;
        PictureSlot picture;
        ASSERT_TRUE(LoadPictureFile(kFlatColor, picture, path).ok()) << c.savedAs;
        EXPECT_EQ(picture.Bitmap(), *expected) << c.savedAs;
    }
}

// A WebP headed for the screen is scaled by libwebp as it decodes: the size the rule asks for, and
// pixels close to fitting the full decode (both average the areas they shrink).
TEST(PictureFormats, WebpScaledWhileDecodingIsCloseToDecodingThenResampling) {
    for (const char* file : {"plasma.webp", "alpha.webp"}) {
        const std::string data = ReadFixture(file);
        Result<Bitmap24> whole = DecodeWebp(Bytes(data), data.size(), kFlatColor);
        ASSERT_TRUE(whole.ok()) << file;
        const PictureSize size{(whole->Width() + 1) / 2, (whole->Height() + 1) / 2};
        Result<Bitmap24> scaled =
            DecodeWebp(Bytes(data), data.size(), kFlatColor, {}, [size](int32_t, int32_t) { return size; });
        ASSERT_TRUE(scaled.ok()) << file << ": " << scaled.error();
        ASSERT_EQ(scaled->Width(), size.width) << file;
        ASSERT_EQ(scaled->Height(), size.height) << file;
        // libwebp scales the colour planes before turning them into RGB, so sharp edges differ a
        // little; on average the two stay within a few levels, even on this fractal noise.
        const Bitmap24 fitted = ResampleBitmap(*whole, size.width, size.height);
        long total = 0;
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width * 3; ++x) total += std::abs(scaled->Row(y)[x] - fitted.Row(y)[x]);
        EXPECT_LE(total / (size.width * size.height * 3), 8) << file;
    }
}

// ---- icons ----------------------------------------------------------------------------------

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One DIB image of an icon: header, palette, the colour rows and the mask rows as given (bottom-up,
// padded by the caller), with the header's height doubled as icons store it.
std::string IconDib(int32_t width, int32_t height, uint16_t bits, const std::string& palette, const std::string& rows,
                    const std::string& mask) {
    std::string out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height * 2));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(rows.size() + mask.size()));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(palette.size() / 4));
    Put32(out, 0);
    return out + palette + rows + mask;
}

struct IconImage {
    uint8_t width, height;  // as the directory states them (0 for 256)
    uint16_t bits;
    std::string data;
};

// An icon file of the images in order; `claimedCount` overrides the directory's count when not 0.
std::string IconFile(const std::vector<IconImage>& images, uint16_t claimedCount = 0) {
    std::string out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, claimedCount ? claimedCount : static_cast<uint16_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const IconImage& i : images) {
        out += static_cast<char>(i.width);
        out += static_cast<char>(i.height);
        out += std::string(2, '\0');
        Put16(out, 1);
        Put16(out, i.bits);
        Put32(out, static_cast<uint32_t>(i.data.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(i.data.size());
    }
    for (const IconImage& i : images) out += i.data;
    return out;
}

// A 2 x 2, 4-bit image: palette entries 0 (red) and 1 (blue), a third index beyond the palette; the
// mask makes the bottom-right pixel transparent. Rows are bottom-up.
std::string FourBitDib() {
    const std::string palette("\x00\x00\xFF\x00" "\xFF\x00\x00\x00", 8);
    const std::string rows("\x05\x00\x00\x00" "\x01\x00\x00\x00", 8);         // bottom: 0, 5; top: 0, 1
    const std::string mask("\x40\x00\x00\x00" "\x00\x00\x00\x00", 8);         // bottom row, second pixel
    return IconDib(2, 2, 4, palette, rows, mask);
}

TEST(PictureFormats, IconsPickTheirLargestImageAndKeepTheirMask) {
    // A 1 x 1 24-bit green image listed first, then the 2 x 2 palette image: the larger one wins.
    const std::string green = IconDib(1, 1, 24, "", std::string("\x00\xFF\x00\x00", 4), std::string(4, '\0'));
    const std::string icon = IconFile({{1, 1, 24, green}, {2, 2, 4, FourBitDib()}});
    Result<Bitmap24> decoded = DecodeIco(Bytes(icon), icon.size(), kFlatColor);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ASSERT_EQ(decoded->Width(), 2);
    EXPECT_EQ(decoded->Pixel(0, 0), MakeColorRef(255, 0, 0));
    EXPECT_EQ(decoded->Pixel(1, 0), MakeColorRef(0, 0, 255));
    EXPECT_EQ(decoded->Pixel(0, 1), MakeColorRef(255, 0, 0));
    EXPECT_EQ(decoded->Pixel(1, 1), kFlatColor);  // masked; its index 5 lies beyond the palette
    // The 256-pixel PNG image of large.ico beside its 16-pixel one.
    Result<Bitmap24> large = DecodePictureFile(FixturePath("large.ico"), kFlatColor);
    ASSERT_TRUE(large.ok()) << large.error();
    ASSERT_EQ(large->Width(), 256);
    EXPECT_EQ(large->Pixel(0, 0), kFlatColor);
    EXPECT_EQ(large->Pixel(40, 40), MakeColorRef(255, 0, 0));
    EXPECT_EQ(large->Pixel(128, 128), MakeColorRef(0, 0, 255));
}

TEST(PictureFormats, DamagedIconsAreRefusedWithoutReadingOutsideThem) {
    const std::string good = FourBitDib();
    std::string huge = good;
    huge[4] = '\x30';  // width 30000: over a 10-megapixel limit before anything is allocated
    huge[5] = '\x75';
    huge[8] = '\x60';  // height 2 x 30000
    huge[9] = '\xEA';
    std::string cutMask = good.substr(0, good.size() - 5);
    std::string rle = good;
    rle[16] = 2;  // RLE4: icons hold no compressed DIBs
    std::string outside = IconFile({{2, 2, 4, good}});
    outside[18] = '\x7F';  // the image's offset points past the end
    const std::pair<const char*, std::string> cases[] = {
        {"a directory that counts more entries than the file holds", IconFile({{2, 2, 4, good}}, 500)},
        {"the only image lies outside the file", outside},
        {"an image too large for the limit", IconFile({{0, 0, 4, huge}})},
        {"the mask is cut short", IconFile({{2, 2, 4, cutMask}})},
        {"a compressed image", IconFile({{2, 2, 4, rle}})},
        {"no images", IconFile({})},
        {"a cursor-like header only", std::string("\0\0\2\0", 4)},
    };
    PictureLimits limits;
    limits.maxPixels = 10'000'000;
    for (const auto& c : cases) EXPECT_FALSE(DecodeIco(Bytes(c.second), c.second.size(), 0, limits).ok()) << c.first;
}

#if VELMOR_WITH_AVIF
// The picture converted whole by libavif in one call, as B, G, R rows.
Bitmap24 WholeAvifConversion(const std::string& file) {
    Bitmap24 out;
    avifDecoder* decoder = avifDecoderCreate();
    avifImage* image = avifImageCreateEmpty();
    if (avifDecoderReadMemory(decoder, image, Bytes(file), file.size()) == AVIF_RESULT_OK) {
        out.Resize(static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, image);
        rgb.format = AVIF_RGB_FORMAT_BGR;
        rgb.depth = 8;
        rgb.pixels = out.Data();
        rgb.rowBytes = static_cast<uint32_t>(out.Stride());
        if (avifImageYUVToRGB(image, &rgb) != AVIF_RESULT_OK) out = Bitmap24();
    }
    avifImageDestroy(image);
    avifDecoderDestroy(decoder);
    return out;
}

// AVIF colours are converted a band of rows at a time, each band with its neighbouring rows in view
// so that 4:2:0 chroma upsampling meets no edge but the picture's: the rows are those of converting
// the whole picture at once, and resampling as the bands come gives the resampled whole.
TEST(PictureFormats, AvifConvertedInBandsEqualsConvertingWholeAndResamplesAsItComes) {
    const std::string avif = ReadFixture("tall.avif");  // 61 x 97, 4:2:0
    const Bitmap24 whole = WholeAvifConversion(avif);
    ASSERT_EQ(whole.Height(), 97);
    Result<Bitmap24> decoded = DecodeAvif(Bytes(avif), avif.size(), 0);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, whole);
    for (PictureSize size : {PictureSize{20, 33}, PictureSize{61, 40}, PictureSize{100, 150}}) {
        Result<Bitmap24> streamed = DecodeAvif(Bytes(avif), avif.size(), 0, {}, [size](int32_t, int32_t) { return size; });
        ASSERT_TRUE(streamed.ok());
        EXPECT_EQ(*streamed, ResampleBitmap(whole, size.width, size.height)) << size.width << "x" << size.height;
    }
}
#endif

// ---- CMYK and YCCK JPEGs --------------------------------------------------------------------

// A 16 x 16 JPEG of one ink colour, written by libjpeg in the given colour space. With Adobe's
// marker the inks are stored inverted, as Adobe's applications store them.
std::string InkJpeg(J_COLOR_SPACE space, bool adobe, const unsigned char ink[4]) {
    JpegWriting w;
    w.width = 16;
    w.height = 16;
    w.inks = true;
    w.stored = space;
    w.adobeMarker = adobe;
    w.quality = 100;
    return WriteJpeg(w, [&](int, unsigned char* row) {
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c) row[4 * x + c] = adobe ? static_cast<unsigned char>(255 - ink[c]) : ink[c];
    });
}

struct InkCase {
    const char* name;
    J_COLOR_SPACE space;
    bool adobe;
    unsigned char ink[4];  // C, M, Y, K as printed
    ColorRef rgb;
};

TEST(PictureFormats, CmykAndYcckJpegsShowInRgb) {
    const InkCase cases[] = {
        {"cyan, Adobe's inverted CMYK", JCS_CMYK, true, {255, 0, 0, 0}, MakeColorRef(0, 255, 255)},
        {"cyan, plain CMYK", JCS_CMYK, false, {255, 0, 0, 0}, MakeColorRef(0, 255, 255)},
        {"magenta and yellow make red, YCCK", JCS_YCCK, true, {0, 255, 255, 0}, MakeColorRef(255, 0, 0)},
        {"half black, YCCK", JCS_YCCK, true, {0, 0, 0, 128}, MakeColorRef(127, 127, 127)},
        {"no ink is the paper", JCS_CMYK, true, {0, 0, 0, 0}, MakeColorRef(255, 255, 255)},
    };
    for (const InkCase& c : cases) {
        const std::string jpeg = InkJpeg(c.space, c.adobe, c.ink);
        Result<Bitmap24> decoded = DecodeJpeg(Bytes(jpeg), jpeg.size());
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error();
        const ColorRef got = decoded->Pixel(8, 8);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.rgb >> shift) & 0xFF), 3) << c.name;
        // Fitted while decoding, the same conversion reaches the resampled rows.
        Result<Bitmap24> small = DecodeJpeg(Bytes(jpeg), jpeg.size(), {}, [](int32_t, int32_t) { return PictureSize{4, 4}; });
        ASSERT_TRUE(small.ok()) << c.name;
        EXPECT_EQ(*small, ResampleBitmap(*decoded, 4, 4)) << c.name;
    }
}

}  // namespace
}  // namespace velmor
