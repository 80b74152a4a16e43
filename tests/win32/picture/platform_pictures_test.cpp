/*
 * Decodes icons, TIFFs, metafiles and HEIF or AVIF files through the Windows picture services, and
 * draws captions with GDI. Most inputs are fixtures or small files written into a scratch folder;
 * the results are checked by size and by single pixels against two known colours. The services
 * must be installed before a decode relies on them: the picture fixture does it once for its
 * suite, and the later tests that need them do it themselves. Further tests follow a picture
 * through loading, where icon flattening and caption placement meet, and cover stored orientation
 * and date captions.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../picture/metadata_writer.h"
#include "../../picture/picture_test_util.h"
#include "core/file_io.h"
#include "picture/codecs.h"
#include "picture/file_loader.h"
#include "picture/orientation.h"
#include "picture/picture_caption.h"
#include "tests/support/show_preparation.h"
#include "picture/win32/wic_codecs.h"
#include "picture/codecs.h"
#include "picture/win32/picture_services.h"
#include "picture/win32/text_renderer.h"
#include "platform/win32/unicode.h"

namespace velmor {
namespace {

using picture_test::FixturePath;
using picture_test::ScratchFolder;

// Colours hold red in the lowest byte: 0x604020 is red 0x20, green 0x40, blue 0x60. Three
// different channel values make a swapped channel order show up in the comparisons.
constexpr ColorRef kColor = 0x604020;
constexpr ColorRef kRed = 0x0000FF;

// Metafile sizes are physical, so the expected pixel sizes must be computed from the resolution of
// the screen the test runs on.
int ScreenDpi(int index) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return dpi;
}

class PlatformPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { win32::InstallWin32PictureServices(); }

    // An EMF whose frame is 1 x 0.5 inch, with a red rectangle at (10, 10) - (40, 30) in screen pixels.
    std::string MakeEmf() {
        const std::string path = folder.File("drawing.emf");
        // The frame counts hundredths of a millimetre: 2540 is 25.4 mm, one inch, and 1270 is half
        // an inch.
        const RECT frame{0, 0, 2540, 1270};
        HDC dc = CreateEnhMetaFileW(nullptr, win32::Wide(path).c_str(), &frame, nullptr);
        EXPECT_NE(dc, nullptr);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT box{10, 10, 40, 30};
        FillRect(dc, &box, red);
        // Closing finishes the file on disk; deleting the returned handle then frees only the
        // handle, and the file stays for the decoder.
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
        DeleteObject(red);
        return path;
    }

    // A placeable WMF: a 100 x 50 logical box at 96 units an inch, red from (10, 10) to (40, 30).
    std::string MakeWmf(size_t keep = 0) {
        HDC dc = CreateMetaFileW(nullptr);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, 100, 50, nullptr);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ oldBrush = SelectObject(dc, red);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, 10, 10, 41, 31);  // a null pen leaves the right and bottom edge out
        // The old brush goes back first, because a brush still selected into a device context must
        // not be deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        HMETAFILE wmf = CloseMetaFile(dc);
        DeleteObject(red);
        // The first call, without a buffer, only asks for the size; the second one copies the
        // records.
        UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
        std::vector<BYTE> bits(size);
        GetMetaFileBitsEx(wmf, size, bits.data());
        DeleteMetaFile(wmf);

        // CreateMetaFileW gives records without a bounding box, so the 22-byte placeable header is
        // put in front by hand: the key with its low word first, the box 0, 0, 100, 50 and 96
        // units an inch.
        uint16_t header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 96, 0, 0, 0};
        // The last word is the XOR of the ten before it. Here 0xCDD7 ^ 0x9AC6 = 0x5711, and with
        // 100, 50 and 96 it becomes 0x5727; a change to the box or the scale changes it too.
        for (int i = 0; i < 10; ++i) header[10] ^= header[i];
        std::string file(reinterpret_cast<const char*>(header), sizeof header);
        file.append(reinterpret_cast<const char*>(bits.data()), bits.size());
        // Zero keeps the whole file. With 40, the 22 header bytes and 18 more remain, which is
        // just the metafile's own header and no record.
        if (keep != 0) file.resize(keep);
        const std::string path = folder.File(keep ? "cut.wmf" : "drawing.wmf");
        EXPECT_TRUE(WriteWholeFile(path, file));
        return path;
    }

    ScratchFolder folder;
};

TEST_F(PlatformPictures, IconsAreFlattenedOntoTheColour) {
    Result<Bitmap24> icon = DecodePictureFile(FixturePath("icon.ico"), kColor);
    ASSERT_TRUE(icon.ok()) << icon.error();
    ASSERT_EQ(icon->Width(), 16);
    EXPECT_EQ(icon->Pixel(0, 0), kColor);  // transparent corner
    EXPECT_EQ(icon->Pixel(8, 8), kRed);
    EXPECT_TRUE(KnowsPictureExtension(".ICO"));
}

// Wine lists the TIFF codec's extensions as ".tif;.tiff"; split on commas only, the list gave one
// unknown extension ".TIF;.TIFF" and TIFF pictures were skipped.
TEST_F(PlatformPictures, TiffIsKnownWhereverTheCodecListsItsExtensions) {
    EXPECT_TRUE(KnowsPictureExtension(".tif"));
    EXPECT_TRUE(KnowsPictureExtension(".TIFF"));
    Result<Bitmap24> tiff = DecodePictureFile(FixturePath("plasma.tif"), kColor);
    ASSERT_TRUE(tiff.ok()) << tiff.error();
    std::string reference;
    // The TIFF is held against the reference bitmap of the PNG with the same name, without any
    // tolerance.
    ASSERT_TRUE(ReadWholeFile(FixturePath("plasma.png.ref.bmp"), reference));
    Result<Bitmap24> expected = DecodeBmp(reinterpret_cast<const uint8_t*>(reference.data()), reference.size(),
                                          kMaxPicturePixels);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(*tiff, *expected);
}

// Icons stay with the platform's codec, which shows the image of the system's icon size (our own
// reader, which takes the largest, serves the native tools).
TEST_F(PlatformPictures, IconsShowTheImageOfTheSystemIconSize) {
    Result<Bitmap24> icon = DecodePictureFile(FixturePath("multi.ico"), kColor);
    ASSERT_TRUE(icon.ok()) << icon.error();
    EXPECT_EQ(icon->Width(), GetSystemMetrics(SM_CXICON));
}

// HEIF and AVIF come from the system's imaging codecs; without one the picture is an error, which
// the show skips.
TEST_F(PlatformPictures, HeifAndAvifNeedASystemCodec) {
    for (const char* ext : {".HEIC", ".HEIF", ".AVIF"}) {
        // Where a codec is installed the extension is passed over, since the error checked below
        // is the one for a missing codec. The two checks after the loop hold either way.
        if (GetPlatformPictureDecoder()->Knows(ext)) continue;
        const std::string path = folder.File(std::string("photo") + ext);
        // The length 24 is given because the text contains zero bytes, and it equals the box size
        // 0x18. The literal is split after \x18 since the f of ftyp is a hex digit and would join
        // the escape.
        ASSERT_TRUE(WriteWholeFile(path, std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24)));
        Result<Bitmap24> decoded = DecodePictureFile(path, kColor);
        ASSERT_FALSE(decoded.ok()) << ext;
        EXPECT_NE(decoded.error().find("codec"), std::string::npos) << decoded.error();
    }
    EXPECT_TRUE(KnowsPictureExtension(".heic"));
    EXPECT_TRUE(KnowsPictureExtension(".avif"));
}

TEST_F(PlatformPictures, EnhancedMetafilesAreDrawnOnTheColour) {
    Result<Bitmap24> emf = DecodePictureFile(MakeEmf(), kColor);
    ASSERT_TRUE(emf.ok()) << emf.error();
    // At 96 dots an inch this gives 96 x 48 pixels, so (25, 20) lies in the red box and (94, 46)
    // outside it.
    EXPECT_EQ(emf->Width(), ::MulDiv(2540, ScreenDpi(LOGPIXELSX), 2540));
    EXPECT_EQ(emf->Height(), ::MulDiv(1270, ScreenDpi(LOGPIXELSY), 2540));
    EXPECT_EQ(emf->Pixel(25, 20), kRed);
    EXPECT_EQ(emf->Pixel(emf->Width() - 2, emf->Height() - 2), kColor);
}

TEST_F(PlatformPictures, PlaceableWindowsMetafilesTakeTheirBoundingBox) {
    Result<Bitmap24> wmf = DecodePictureFile(MakeWmf(), kColor);
    ASSERT_TRUE(wmf.ok()) << wmf.error();
    // At 96 dots an inch the picture is 100 x 50 pixels; at 120 it is 125 x 63, as MulDiv rounds
    // 62.5 up. Both probe points keep their side of the red box at either scale.
    EXPECT_EQ(wmf->Width(), ::MulDiv(100, ScreenDpi(LOGPIXELSX), 96));
    EXPECT_EQ(wmf->Height(), ::MulDiv(50, ScreenDpi(LOGPIXELSY), 96));
    EXPECT_EQ(wmf->Pixel(25, 20), kRed);
    EXPECT_EQ(wmf->Pixel(90, 45), kColor);
}

TEST_F(PlatformPictures, DamagedPlatformFilesAreErrors) {
    // 300 bytes are more than the 108 of the full EMF header structure, so the file fails by its
    // content and not by being short.
    ASSERT_TRUE(WriteWholeFile(folder.File("noise.emf"), std::string(300, '\x11')));
    std::string ico;
    ASSERT_TRUE(ReadWholeFile(FixturePath("icon.ico"), ico));
    // An icon file starts with 6 bytes and 16 for each entry, so at most 8 bytes are left here,
    // too few for any image.
    ASSERT_TRUE(WriteWholeFile(folder.File("cut.ico"), ico.substr(0, 30)));
    const std::string files[] = {
        folder.File("noise.emf"),    // no metafile header
        MakeWmf(40),                 // a placeable header and a cut record stream
        folder.File("cut.ico"),      // an icon directory without its image
        folder.File("absent.tif"),   // a missing file
        folder.File("plain.xyz"),    // an extension no decoder knows
    };
    for (const auto& f : files) EXPECT_FALSE(DecodePictureFile(f, kColor).ok()) << f;
}

TEST_F(PlatformPictures, LoadPictureFlattensAnIconOnTheComponentsColour) {
    testing::ShowPreparation prep;
    prep.stage.size = PictureSize{64, 48};
    prep.stage.color = kColor;
    prep.Load(FixturePath("icon.ico"));
    // The stage is 64 x 48, yet the bitmap keeps the icon's 16 pixels: without a caption it is not
    // widened to the stage.
    ASSERT_EQ(prep.picture.Width(), 16);
    EXPECT_EQ(prep.picture.Bitmap().Pixel(0, 0), kColor);
    EXPECT_EQ(prep.picture.Bitmap().Pixel(8, 8), kRed);
}

// The font is pure red, a colour the test backgrounds do not contain, so the tests can find ink by
// exact comparison.
class GdiText : public ::testing::Test {
protected:
    GdiText() {
        font.Name = "Arial";
        font.Size = 20;
        font.Color = kRed;
    }
    win32::GdiCaptionTextRenderer renderer;
    CaptionFont font;
};

TEST_F(GdiText, DrawsInsideItsExtentWithAClearBackground) {
    TextExtent extent;
    ASSERT_TRUE(renderer.Measure(font, "Hello", extent));
    ASSERT_GT(extent.width, 20);
    ASSERT_GT(extent.height, 15);
    Bitmap24 b(200, 80);
    b.Fill(kColor);
    ASSERT_TRUE(renderer.Draw(b, 10, 12, font, "Hello"));
    int ink = 0, untouchedInside = 0;
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) {
            const bool inside = x >= 10 && x < 10 + extent.width && y >= 12 && y < 12 + extent.height;
            if (!inside) {
                // A fatal check ends the test at the first stray pixel; otherwise a renderer that
                // paints outside its box could report thousands of them. Blended edge pixels
                // inside the box count neither as ink nor as untouched.
                ASSERT_EQ(b.Pixel(x, y), kColor) << x << "," << y;
            } else if (b.Pixel(x, y) == kRed) {
                ++ink;
            } else if (b.Pixel(x, y) == kColor) {
                ++untouchedInside;
            }
        }
    EXPECT_GT(ink, 20);
    EXPECT_GT(untouchedInside, ink);  // the box between the glyphs keeps the picture
}

TEST_F(GdiText, StylesAndSizesChangeTheExtent) {
    TextExtent regular, bold, large;
    ASSERT_TRUE(renderer.Measure(font, "Caption text", regular));
    CaptionFont boldFont = font;
    boldFont.Style = fsBold;
    CaptionFont largeFont = font;
    largeFont.Size = 40;
    ASSERT_TRUE(renderer.Measure(boldFont, "Caption text", bold));
    ASSERT_TRUE(renderer.Measure(largeFont, "Caption text", large));
    EXPECT_GT(bold.width, regular.width);
    EXPECT_GT(large.height, regular.height);
}

TEST_F(GdiText, TextOutsideAsciiIsMeasuredAsUtf8) {
    TextExtent ascii, accented;
    ASSERT_TRUE(renderer.Measure(font, "Aaa", ascii));
    ASSERT_TRUE(renderer.Measure(font, "\xC3\x84\xC3\xA4\xC3\xA4", accented));  // three letters, six bytes
    // Bytes taken as single characters would give six glyphs instead of three, about twice the
    // width. The limit of one and a half times lies between: for a plain width of 30 it is 45.
    EXPECT_LT(accented.width, ascii.width * 3 / 2);
}

TEST_F(GdiText, CaptionsLandBelowThePictureInLoadPicture) {
    // This fixture does not install the services, so the test does it before loading.
    win32::InstallWin32PictureServices();
    ScratchFolder folder;
    Bitmap24 picture(640, 480);
    picture.Fill(0x00FF00);
    ASSERT_TRUE(SaveBmp(folder.File("p.bmp"), picture).ok());
    testing::ShowPreparation prep;
    prep.stage.size = PictureSize{1280, 720};
    prep.stage.color = 0;
    prep.stage.caption.text = "Below the picture";
    prep.stage.caption.font = font;
    prep.stage.caption.position = 1;
    prep.Load(folder.File("p.bmp"));
    const Bitmap24& b = prep.picture.Bitmap();
    // With a caption the bitmap takes the full stage width, and the scan below relies on it
    // covering 1280 x 720.
    ASSERT_EQ(b.Width(), 1280);
    // The picture spans rows 120 .. 599; the caption starts at 120 + 480 + 10 = 610.
    int inkAbove = 0, inkBelow = 0;
    // The picture is green and the stage black, so each pure red pixel belongs to the caption.
    for (int32_t y = 0; y < 720; ++y)
        for (int32_t x = 0; x < 1280; ++x)
            if (b.Pixel(x, y) == kRed) (y >= 610 ? inkBelow : inkAbove)++;
    EXPECT_EQ(inkAbove, 0);
    EXPECT_GT(inkBelow, 20);
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

// An uncompressed 3 x 2 RGB TIFF of the letters ABC/DEF with an orientation tag, written by hand.
std::string OrientedTiff(uint16_t orientation) {
    picture_test::TiffWriter w(false);
    // The 18 bytes count from 1 to 18, so the six pixels all differ and any wrong turn or
    // mirroring shows. None is zero, which would end the string early.
    const std::string pixels = "\x01\x02\x03" "\x04\x05\x06" "\x07\x08\x09" "\x0A\x0B\x0C" "\x0D\x0E\x0F" "\x10\x11\x12";
    // The pixels follow the directory and the 6 bytes of BitsPerSample: 8 + (2 + 11 * 12 + 4) + 6.
    const uint32_t pixelsAt = 8 + 2 + 11 * 12 + 4 + 6;
    // Entries stand in ascending tag order, as TIFF requires. The three BitsPerSample values take
    // 6 bytes, too many for an entry's 4-byte value field, so they follow the directory and push
    // the pixels to offset 152. Another entry would add 12 to that offset. The strip length 18 is
    // 3 x 2 pixels of 3 bytes.
    return w.Block({{256, 3, 1, w.Short(3)},
                    {257, 3, 1, w.Short(2)},
                    {258, 3, 3, w.Short(8) + w.Short(8) + w.Short(8)},
                    {259, 3, 1, w.Short(1)},
                    {262, 3, 1, w.Short(2)},
                    {273, 4, 1, w.Long(pixelsAt)},
                    {274, 3, 1, w.Short(orientation)},
                    {277, 3, 1, w.Short(3)},
                    {278, 3, 1, w.Short(2)},
                    {279, 4, 1, w.Long(18)},
                    {284, 3, 1, w.Short(1)}}) +
           pixels;
}

// The file with orientation 1 gives the reference. Each of the eight values is then decoded twice:
// upright, which must equal the reference turned exactly once while the metadata still reports the
// stored value, and as stored, which must equal the reference itself. A second turn would show,
// for instance, as a mirrored picture back in its stored form.
TEST(WicOrientation, TheCodecsOrientationIsReadAndAppliedOnce) {
    win32::InstallWin32PictureServices();
    picture_test::ScratchFolder folder;
    const std::string stored = folder.File("o1.tif");
    ASSERT_TRUE(WriteWholeFile(stored, OrientedTiff(1)));
    Result<Bitmap24> plain = DecodePictureFile(stored);
    ASSERT_TRUE(plain.ok()) << plain.error();
    ASSERT_EQ(plain->Width(), 3);
    for (uint16_t o = 1; o <= 8; ++o) {
        const std::string path = folder.File("o" + std::to_string(o) + "x.tif");
        ASSERT_TRUE(WriteWholeFile(path, OrientedTiff(o)));
        PictureMetadata metadata;
        Result<Bitmap24> upright = DecodePictureFile(path, 0, {}, DecodeOptions{true, &metadata});
        ASSERT_TRUE(upright.ok()) << upright.error();
        EXPECT_EQ(metadata.orientation, o);
        EXPECT_EQ(*upright, OrientBitmap(*plain, static_cast<uint8_t>(o))) << o;
        Result<Bitmap24> asStored = DecodePictureFile(path, 0, {}, DecodeOptions{false, nullptr});
        ASSERT_TRUE(asStored.ok());
        EXPECT_EQ(*asStored, *plain) << o;
    }
}

TEST(CaptionDates, WrittenInTheUsersFormat) {
    win32::InstallWin32PictureServices();
    PictureMetadata m;
    // The seconds are 59 because no other field contains these digits, so finding them in the
    // caption can only mean that seconds were written. The hour is not checked, as 18 may appear
    // as 6 in a twelve-hour format.
    m.taken = {2019, 7, 4, 18, 5, 59};
    const std::string caption = CaptionFromPicture(kCaptionDateTaken, "unused.jpg", m);
    // The user's format is the system's business; it names the year and the minute, never the seconds.
    EXPECT_NE(caption.find("2019"), std::string::npos) << caption;
    EXPECT_NE(caption.find("05"), std::string::npos) << caption;
    EXPECT_EQ(caption.find("59"), std::string::npos) << caption;
    // A date the calendar does not have falls back on the plain form.
    m.taken = {2019, 2, 30, 18, 5, 0};
    EXPECT_EQ(CaptionFromPicture(kCaptionDateTaken, "unused.jpg", m), "2019-02-30 18:05");
}

}  // namespace
}  // namespace velmor
