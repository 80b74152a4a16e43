#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include <zlib.h>

#include "largest_allocation.h"
#include "picture/codecs.h"
#include "picture/fitting.h"
#include "picture_test_util.h"
#include "picture/codecs.h"

namespace velmor {
namespace {

using picture_test::Bytes;
using picture_test::FixturePath;
using picture_test::LargestAllocation;
using picture_test::MaxChannelDifference;
using picture_test::ReadFixture;
using picture_test::ScratchFolder;

// The colour the references of make-picture-fixtures.sh are flattened onto.
const ColorRef kFlatColor = MakeColorRef(0x20, 0x40, 0x60);

Bitmap24 Reference(const std::string& name) {
    std::string data = ReadFixture(name);
    Result<Bitmap24> r = DecodeBmp(Bytes(data), data.size(), kMaxPicturePixels);
    EXPECT_TRUE(r.ok()) << name << ": " << r.error();
    return r.ok() ? *r : Bitmap24();
}

struct ReferenceCase {
    const char* file;
    const char* reference;
    int tolerance;
};

TEST(PictureDecoders, MatchTheReferenceDecodings) {
    const ReferenceCase cases[] = {
        // djpeg with its defaults decodes exactly as the show's fixed settings must
        {"baseline.jpg", "baseline.djpeg.bmp", 0},
        {"progressive.jpg", "progressive.djpeg.bmp", 0},
        {"full-chroma.jpg", "full-chroma.djpeg.bmp", 0},
        {"grey.jpg", "grey.djpeg.bmp", 0},
        {"separate-scans.jpg", "separate-scans.djpeg.bmp", 0},
        // transparent pixels show the colour; opaque ones are the palette's exactly
        {"transparent.gif", "transparent.gif.ref.bmp", 0},
        {"interlaced.gif", "interlaced.gif.ref.bmp", 0},
        // a frame placed on a larger logical screen: the screen is the picture
        {"offset.gif", "offset.gif.ref.bmp", 0},
        {"plasma.png", "plasma.png.ref.bmp", 0},
        {"interlaced.png", "interlaced.png.ref.bmp", 0},
        {"palette.png", "palette.png.ref.bmp", 0},
        // 16-bit channels and partial alpha: ImageMagick rounds its blend differently by up to one
        {"deep.png", "deep.png.ref.bmp", 1},
        {"alpha.png", "alpha.png.ref.bmp", 1},
        {"grey-alpha.png", "grey-alpha.png.ref.bmp", 1},
        // print workflows' CMYK with Adobe's inverted inks, against ImageMagick's conversion
        {"cmyk.jpg", "cmyk.jpg.ref.bmp", 1},
        // dwebp decodes with the same library; lossless alpha blends as the PNG does
        {"plasma.webp", "plasma.webp.ref.bmp", 0},
        {"alpha.webp", "alpha.png.ref.bmp", 1},
#if VELMOR_WITH_AVIF
        // avifdec converts the colours with its own rounding
        {"plasma.avif", "plasma.avif.ref.bmp", 2},
        {"alpha.avif", "alpha.png.ref.bmp", 1},
#endif
        // the largest of the icon's three images, its alpha blended
        {"multi.ico", "multi.ico.ref.bmp", 1},
    };
    for (const auto& c : cases) {
        Result<Bitmap24> decoded = DecodePictureFile(FixturePath(c.file), kFlatColor);
        ASSERT_TRUE(decoded.ok()) << c.file << ": " << decoded.error();
        Bitmap24 expected = Reference(c.reference);
        ASSERT_EQ(decoded->Width(), expected.Width()) << c.file;
        ASSERT_EQ(decoded->Height(), expected.Height()) << c.file;
        EXPECT_LE(MaxChannelDifference(*decoded, expected), c.tolerance) << c.file;
    }
}

TEST(PictureDecoders, JpegResampledWhileDecodingEqualsDecodingThenResampling) {
    for (const char* file : {"baseline.jpg", "progressive.jpg", "grey.jpg"}) {
        Result<Bitmap24> whole = DecodePictureFile(FixturePath(file));
        ASSERT_TRUE(whole.ok()) << file;
        for (PictureSize size : {PictureSize{20, 12}, PictureSize{5, 3}, PictureSize{80, 50}, PictureSize{37, 23}}) {
            Result<Bitmap24> streamed =
                DecodePictureFile(FixturePath(file), kDefaultPictureColor, {}, {}, [size](int32_t, int32_t) { return size; });
            ASSERT_TRUE(streamed.ok()) << file;
            EXPECT_EQ(*streamed, ResampleBitmap(*whole, size.width, size.height)) << file << " " << size.width;
        }
    }
}

TEST(PictureDecoders, AnimationsGiveTheirFirstFrame) {
    const char* files[] = {"animated.gif", "animated.webp",
#if VELMOR_WITH_AVIF
                           "animated.avif",
#endif
    };
    for (const char* file : files) {
        Result<Bitmap24> decoded = DecodePictureFile(FixturePath(file), kFlatColor);
        ASSERT_TRUE(decoded.ok()) << file << ": " << decoded.error();
        ASSERT_EQ(decoded->Width(), 4) << file;
        EXPECT_EQ(decoded->Pixel(0, 0), MakeColorRef(255, 0, 0)) << file;  // red, then lime
        EXPECT_EQ(decoded->Pixel(3, 3), MakeColorRef(255, 0, 0)) << file;
    }
}

TEST(PictureDecoders, FullyTransparentPixelsTakeTheGivenColour) {
    const ColorRef colours[] = {MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), MakeColorRef(1, 2, 3)};
    for (ColorRef c : colours) {
        Result<Bitmap24> png = DecodePictureFile(FixturePath("alpha.png"), c);
        Result<Bitmap24> gif = DecodePictureFile(FixturePath("transparent.gif"), c);
        Result<Bitmap24> webp = DecodePictureFile(FixturePath("alpha.webp"), c);
        Result<Bitmap24> ico = DecodePictureFile(FixturePath("multi.ico"), c);
        ASSERT_TRUE(png.ok() && gif.ok() && webp.ok() && ico.ok());
        EXPECT_EQ(png->Pixel(0, 0), c);  // alpha 0
        EXPECT_EQ(gif->Pixel(5, 3), c);  // the transparent block
        EXPECT_EQ(webp->Pixel(0, 0), c);
        EXPECT_EQ(ico->Pixel(3, 3), c);
    }
}

TEST(PictureDecoders, FileNamesOutsideAsciiOpen) {
    ScratchFolder folder;
    const std::string path = folder.File("Bild \xC3\xA4\xE6\x97\xA5.jpg");
    ASSERT_TRUE(WriteWholeFile(path, ReadFixture("baseline.jpg")));
    Result<Bitmap24> decoded = DecodePictureFile(path);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, Reference("baseline.djpeg.bmp"));
}

struct DamageCase {
    const char* name;
    const char* fixture;
    const char* savedAs;
    size_t keep;  // bytes kept from the start of the fixture; 0 keeps all of it
};

TEST(PictureDecoders, DamagedFilesAreErrors) {
    const DamageCase cases[] = {
        {"JPEG cut in its scan", "baseline.jpg", "a.jpg", 400},
        {"progressive JPEG cut between scans", "progressive.jpg", "b.jpg", 500},
        {"JPEG header only", "baseline.jpg", "c.jpg", 20},
        {"GIF cut in its pixels", "transparent.gif", "d.gif", 60},
        {"GIF header only", "transparent.gif", "e.gif", 10},
        {"PNG cut in its pixels", "plasma.png", "f.png", 1000},
        {"interlaced PNG cut", "interlaced.png", "g.png", 1500},
        {"an empty BMP", "plasma.png", "k.bmp", 1},
        {"lossy WebP cut in its data", "plasma.webp", "l.webp", 300},
        {"lossless WebP cut", "alpha.webp", "m.webp", 40},
        {"WebP animation cut in its second frame", "animated.webp", "n.webp", 120},
        {"AVIF cut in its data", "plasma.avif", "o.avif", 600},
        {"icon cut in its largest image", "multi.ico", "p.ico", 5000},
        {"icon directory only", "multi.ico", "q.ico", 30},
        {"icon whose images lie past its end", "large.ico", "r.ico", 1000},
        {"CMYK JPEG cut in its scan", "cmyk.jpg", "s.jpg", 900},
        // a signature alone, then nothing: decoded as what it announces, and refused
        {"a PNG signature named .jpg", "plasma.png", "t.jpg", 12},
        {"one stray byte named .jpg", "baseline.djpeg.bmp", "u.jpg", 1},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        std::string data = ReadFixture(c.fixture);
        if (c.keep != 0) data.resize(c.keep);
        const std::string path = folder.File(c.savedAs);
        ASSERT_TRUE(WriteWholeFile(path, data));
        Result<Bitmap24> decoded = DecodePictureFile(path);
        EXPECT_FALSE(decoded.ok()) << c.name;
    }
}

// Where the last scan of a JPEG starts: its start-of-scan marker (FF DA never occurs inside the
// entropy-coded data, where FF is always followed by 00 or a restart number).
size_t LastScanStart(const std::string& jpeg) {
    const size_t at = jpeg.rfind("\xFF\xDA");
    EXPECT_NE(at, std::string::npos);
    return at;
}

// A copied or downloaded file often stops right after its last scan, without the end-of-image
// marker; every scan is there, so it is the same picture. A file that stops inside a scan, or
// before a scan the picture still needs, stays refused.
TEST(PictureDecoders, JpegLackingOnlyItsEndMarkerIsWhole) {
    const char* files[][2] = {
        {"baseline.jpg", "baseline.djpeg.bmp"},
        {"progressive.jpg", "progressive.djpeg.bmp"},
        {"separate-scans.jpg", "separate-scans.djpeg.bmp"},
        {"grey.jpg", "grey.djpeg.bmp"},
    };
    ScratchFolder folder;
    for (const auto& f : files) {
        std::string data = ReadFixture(f[0]);
        ASSERT_EQ(data.substr(data.size() - 2), "\xFF\xD9") << f[0];
        data.resize(data.size() - 2);
        const Bitmap24 expected = Reference(f[1]);
        Result<Bitmap24> fromMemory = DecodeJpeg(Bytes(data), data.size());
        ASSERT_TRUE(fromMemory.ok()) << f[0] << ": " << fromMemory.error();
        EXPECT_EQ(*fromMemory, expected) << f[0];
        const std::string path = folder.File(std::string("no-end-") + f[0]);
        ASSERT_TRUE(WriteWholeFile(path, data));
        Result<Bitmap24> fromFile = DecodePictureFile(path);
        ASSERT_TRUE(fromFile.ok()) << f[0] << ": " << fromFile.error();
        EXPECT_EQ(*fromFile, expected) << f[0];
    }
}

TEST(PictureDecoders, JpegEndingInsideOrBeforeItsLastScanIsRefused) {
    struct Cut {
        const char* name;
        const char* fixture;
        bool beforeLastScan;  // cut just before the last scan's marker, else `drop` bytes off the end
        size_t drop;
    };
    const Cut cuts[] = {
        {"baseline, last bytes of its scan gone", "baseline.jpg", false, 6},
        {"progressive, last bytes of its last scan gone", "progressive.jpg", false, 6},
        {"progressive, last refinement scan missing", "progressive.jpg", true, 0},
        {"one scan per component, the last component missing", "separate-scans.jpg", true, 0},
    };
    ScratchFolder folder;
    for (const Cut& c : cuts) {
        std::string data = ReadFixture(c.fixture);
        data.resize(c.beforeLastScan ? LastScanStart(data) : data.size() - c.drop);
        EXPECT_FALSE(DecodeJpeg(Bytes(data), data.size()).ok()) << c.name;
        const std::string path = folder.File("cut.jpg");
        ASSERT_TRUE(WriteWholeFile(path, data));
        EXPECT_FALSE(DecodePictureFile(path).ok()) << c.name;
    }
}

TEST(PictureDecoders, DamagedPngCrcIsAnError) {
    std::string data = ReadFixture("plasma.png");
    data[data.size() / 2] ^= 0x55;  // inside the image data: the chunk's CRC no longer matches
    EXPECT_FALSE(DecodePng(Bytes(data), data.size(), 0).ok());
}

std::string BigEndian32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One PNG chunk: its length (as stated, which a damaged file may overstate), type, data and CRC.
std::string PngChunk(const char* type, const std::string& data, uint32_t statedLength) {
    std::string typed = std::string(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return BigEndian32(statedLength) + typed + BigEndian32(static_cast<uint32_t>(crc));
}

// A 1 x 1 red PNG with `extra` between its header and its pixels.
std::string PngWith(const std::string& extra) {
    const std::string header = BigEndian32(1) + BigEndian32(1) + std::string("\x08\x02\x00\x00\x00", 5);
    const unsigned char row[4] = {0, 255, 0, 0};  // filter byte, then R, G, B
    unsigned char packed[64];
    uLongf packedSize = sizeof packed;
    EXPECT_EQ(compress(packed, &packedSize, row, sizeof row), Z_OK);
    const std::string pixels(reinterpret_cast<const char*>(packed), packedSize);
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header, 13) + extra +
           PngChunk("IDAT", pixels, static_cast<uint32_t>(pixels.size())) + PngChunk("IEND", "", 0);
}

// A tiny damaged PNG whose text, profile or palette-suggestion chunk claims a gigabyte: libpng
// used to allocate what the chunk claims (only warning that it is over its limit) before finding
// that the data is not there, a long stall and, in the 32-bit runtime, memory that may not exist.
TEST(PictureDecoders, PngChunkClaimingHugeLengthIsRefusedWithoutAllocatingIt) {
    if (!LargestAllocation::Watching()) GTEST_SKIP() << "allocations cannot be watched in this build";
    const char* types[] = {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "iCCP", "eXIf", "vpAg"};
    for (const char* type : types) {
        const std::string data = PngWith(PngChunk(type, std::string("Title\0x", 7), 0x40000000u));
        LargestAllocation largest;
        Result<Bitmap24> decoded = DecodePng(Bytes(data), data.size(), 0);
        EXPECT_FALSE(decoded.ok()) << type;
        EXPECT_LT(largest.Bytes(), 1u << 20) << type;
    }
}

TEST(PictureDecoders, PngWithLargeAncillaryChunksStillShows) {
    const std::string text = PngChunk("tEXt", "Comment" + std::string(1, '\0') + std::string(3 << 20, 'x'), (3 << 20) + 8);
    const std::string data = PngWith(text + PngChunk("gAMA", BigEndian32(45455), 4));
    Result<Bitmap24> decoded = DecodePng(Bytes(data), data.size(), 0);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->Pixel(0, 0), MakeColorRef(255, 0, 0));
}

TEST(PictureDecoders, PixelLimitHoldsForEveryFormat) {
    PictureLimits small;
    small.maxPixels = 37 * 23 - 1;
    const char* files[] = {"baseline.jpg", "progressive.jpg", "plasma.png", "interlaced.png", "plasma.png.ref.bmp"};
    for (const char* f : files) {
        Result<Bitmap24> decoded = DecodePictureFile(FixturePath(f), kFlatColor, small);
        ASSERT_FALSE(decoded.ok()) << f;
        EXPECT_NE(decoded.error().find("picture too large: 37 x 23"), std::string::npos) << f << ": " << decoded.error();
    }
    small.maxPixels = 6 * 4 - 1;
    EXPECT_FALSE(DecodePictureFile(FixturePath("transparent.gif"), kFlatColor, small).ok());
    small.maxPixels = 37 * 23 - 1;
    for (const char* f : {"plasma.webp", "cmyk.jpg",
#if VELMOR_WITH_AVIF
                          "plasma.avif",
#endif
         }) {
        Result<Bitmap24> decoded = DecodePictureFile(FixturePath(f), kFlatColor, small);
        ASSERT_FALSE(decoded.ok()) << f;
        EXPECT_NE(decoded.error().find("picture too large"), std::string::npos) << f << ": " << decoded.error();
    }
    small.maxPixels = 48 * 48 - 1;  // the largest image of the icon counts
    EXPECT_FALSE(DecodePictureFile(FixturePath("multi.ico"), kFlatColor, small).ok());
}

TEST(PictureDecoders, UnknownExtensionsAndMissingFilesAreErrors) {
    EXPECT_FALSE(DecodePictureFile(FixturePath("plasma.xyz")).ok());
    EXPECT_FALSE(DecodePictureFile(FixturePath("no-such-file.png")).ok());
    EXPECT_FALSE(DecodePictureFile(FixturePath("no-extension")).ok());
    EXPECT_TRUE(KnowsPictureExtension(".jpeg"));
    EXPECT_TRUE(KnowsPictureExtension(".Gif"));
    EXPECT_FALSE(KnowsPictureExtension(".xyz"));
    for (const char* ext : {".webp", ".AVIF", ".heic", ".HEIF", ".ico"}) EXPECT_TRUE(KnowsPictureExtension(ext)) << ext;
}

// HEIF comes from the system's imaging codecs only; where there is none (as in the native tools)
// such a picture is skipped like any other that cannot be decoded.
TEST(PictureDecoders, HeifWithoutASystemCodecIsAnError) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.File("phone.heic"), std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24)));
    Result<Bitmap24> decoded = DecodePictureFile(folder.File("phone.heic"));
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().find("codec"), std::string::npos) << decoded.error();
}

// The platform's imaging codecs list their extensions with commas on Windows and with
// semicolons under Wine (".tif;.tiff"); split on commas only, TIFF, TGA and JPEG XR stayed unknown.
TEST(PictureDecoders, PlatformExtensionListsSplitOnCommasAndSemicolons) {
    using Set = std::set<std::string>;
    const std::pair<const char*, Set> cases[] = {
        {".tiff,.tif", Set{".TIFF", ".TIF"}},
        {".tif;.tiff", Set{".TIF", ".TIFF"}},
        {".jpg,.jpeg;.jfif, .jpe", Set{".JPG", ".JPEG", ".JFIF", ".JPE"}},  // both, and a blank
        {".wdp;;.jxr;", Set{".WDP", ".JXR"}},                                 // empty entries
        {"ico;.", Set{}},                                                    // no dot, a dot alone
        {"", Set{}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitExtensionList(c.first), c.second) << c.first;
}

TEST(PictureWriters, PngAndBmpReadBackUnchanged) {
    Bitmap24 b = Reference("plasma.png.ref.bmp");
    ScratchFolder folder;
    ASSERT_TRUE(SavePng(folder.File("out.png"), b).ok());
    ASSERT_TRUE(SaveBmp(folder.File("out.bmp"), b).ok());
    Result<Bitmap24> png = DecodePictureFile(folder.File("out.png"));
    Result<Bitmap24> bmp = DecodePictureFile(folder.File("out.bmp"));
    ASSERT_TRUE(png.ok() && bmp.ok());
    EXPECT_EQ(*png, b);
    EXPECT_EQ(*bmp, b);
    EXPECT_FALSE(SavePng(folder.File("missing-folder/out.png"), b).ok());
    EXPECT_FALSE(EncodePng(Bitmap24()).ok());
}

}  // namespace
}  // namespace velmor
