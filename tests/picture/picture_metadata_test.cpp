#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata_writer.h"
#include "picture/codecs.h"
#include "picture/picture_metadata.h"
#include "picture_test_util.h"

namespace velmor {
namespace {

using picture_test::Bytes;
using picture_test::ExifSegment;
using picture_test::IptcCaption;
using picture_test::OrientationExif;
using picture_test::PhotoshopBlock;
using picture_test::PhotoshopResource;
using picture_test::PngChunk;
using picture_test::ReadFixture;
using picture_test::TiffEntry;
using picture_test::TiffWriter;
using picture_test::WithChunks;
using picture_test::WithSegments;
using picture_test::XmpChunk;
using picture_test::XmpSegment;

// Reads the block from a heap copy of exactly its size, so a read past its end is caught by the
// address sanitizer instead of landing in the test's own string.
PictureMetadata ExifOf(const std::string& tiff) {
    std::vector<uint8_t> exact(tiff.begin(), tiff.end());
    PictureMetadata m;
    ReadExif(exact.data(), exact.size(), m);
    return m;
}

TEST(PictureMetadata, OrientationInEitherByteOrder) {
    for (bool big : {false, true})
        for (uint16_t o = 1; o <= 8; ++o) EXPECT_EQ(ExifOf(OrientationExif(o, big)).orientation, o) << big << " " << o;
    // A value outside 1 to 8 is no orientation.
    EXPECT_EQ(ExifOf(OrientationExif(9)).orientation, 1);
    EXPECT_EQ(ExifOf(OrientationExif(0, true)).orientation, 1);
}

TEST(PictureMetadata, MalformedExifIsRefusedWithoutReadingOutside) {
    TiffWriter le(false);
    const std::string good = OrientationExif(6);
    const std::string dated = le.Block({}, {{0x9003, 2, 20, std::string("2019:07:14 16:05:09\0", 20)}});
    struct Case {
        const char* story;
        std::string block;
    };
    const Case cases[] = {
        {"cut inside the header", good.substr(0, 7)},
        {"cut inside the directory", good.substr(0, good.size() - 6)},
        {"not a TIFF header", "XX" + good.substr(2)},
        {"wrong magic number", good.substr(0, 2) + le.Short(43) + good.substr(4)},
        {"IFD0 offset beyond the block", good.substr(0, 4) + le.Long(0xFFFFFFF0u) + good.substr(8)},
        {"IFD0 offset one past the end", good.substr(0, 4) + le.Long(static_cast<uint32_t>(good.size())) + good.substr(8)},
        {"entry count larger than the block", good.substr(0, 8) + le.Short(0xFFFF) + good.substr(10)},
        // the orientation's type says LONG with a count that makes its value 4 GB long
        {"value size overflowing", le.Block({{0x0112, 4, 0x40000001u, le.Long(0x7FFFFFF0u), true}})},
        {"value offset beyond the block", le.Block({{0x010E, 2, 32, le.Long(0xFFFFFF00u), true}})},
        // ImageDescription of six text bytes at offset 26, where five ("abcde") end the block:
        // no NUL inside stops the reading before the byte past the end.
        {"value reaching one byte past the end", le.Block({{0x010E, 2, 6, le.Long(26), true}}) + "abcde"},
        {"Exif directory beyond the block", le.Block({{0x8769, 4, 1, le.Long(0x10000u)}})},
        {"Exif directory at IFD0 itself", le.Block({{0x8769, 4, 1, le.Long(8)}})},
        {"unknown value type", le.Block({{0x0112, 13, 1, le.Short(6)}})},
        {"date cut short", dated.substr(0, dated.size() - 12)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const PictureMetadata m = ExifOf(c.block);
        EXPECT_EQ(m.orientation, 1) << c.story;
        EXPECT_FALSE(m.taken.Known()) << c.story;
        EXPECT_TRUE(m.description.empty()) << c.story;
    }
    // The well-formed blocks these were made from do read.
    EXPECT_EQ(ExifOf(good).orientation, 6);
    EXPECT_EQ(ExifOf(dated).taken, (PictureDateTime{2019, 7, 14, 16, 5, 9}));
    EXPECT_EQ(ExifOf(le.Block({{0x010E, 2, 5, le.Long(26), true}}) + "abcde").description, "abcde");
}

TEST(PictureMetadata, DatesTakenThatTheCalendarHas) {
    TiffWriter le(false);
    const PictureDateTime none;
    struct Case {
        const char* text;  // DateTimeOriginal as written, 19 characters and a NUL
        PictureDateTime taken;
    };
    const Case cases[] = {
        {"2019:07:14 16:05:09", {2019, 7, 14, 16, 5, 9}},
        {"2019-07-14 16:05:09", {2019, 7, 14, 16, 5, 9}},   // the date with dashes, as some programs write it
        {"2019-07:14 16:05:09", none},                      // separators of two kinds
        {"2023:02:30 10:00:00", none},                      // February has no 30th
        {"2023:02:29 10:00:00", none},                      // nor a 29th outside leap years
        {"2024:02:29 10:00:00", {2024, 2, 29, 10, 0, 0}},
        {"1900:02:29 10:00:00", none},                      // a century is no leap year...
        {"2000:02:29 10:00:00", {2000, 2, 29, 10, 0, 0}},   // ...unless it divides by 400
        {"2023:04:31 10:00:00", none},                      // 30 days in April, June, September, November
        {"2023:11:31 10:00:00", none},
        {"2023:12:31 23:59:60", {2023, 12, 31, 23, 59, 60}},  // a leap second
        {"2023:13:01 10:00:00", none},
        {"2023:00:10 10:00:00", none},
        {"2023:01:00 10:00:00", none},
        {"2023:01:10 24:00:00", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExifOf(le.Block({}, {{0x9003, 2, 20, std::string(c.text) + '\0'}})).taken, c.taken) << c.text;
}

TEST(PictureMetadata, TextsDecodedFromTheirOwnEncodings) {
    TiffWriter be(true);
    // ImageDescription in the Western code page an old camera writes ("Café" with E9), XPTitle as
    // UCS-2 little-endian even inside a big-endian block, padded with blanks and NULs.
    const std::string xpTitle = std::string("\xDC\0b\0e\0r\0 \0\x03&\0\0", 14);  // "Über ☃"
    const std::string xpComment = std::string("h\0i\0\0\0", 6);
    const std::string tiff =
        be.Block({{0x010E, 2, 8, std::string("Caf\xE9  \0", 8)}, {0x9C9B, 1, 14, xpTitle}, {0x9C9C, 1, 6, xpComment}},
                 {{0x9003, 2, 20, std::string("2021:12:31 23:59:58\0", 20)}});
    const PictureMetadata m = ExifOf(tiff);
    EXPECT_EQ(m.description, "Caf\xC3\xA9");
    EXPECT_EQ(m.xpTitle, "\xC3\x9C" "ber \xE2\x98\x83");
    EXPECT_EQ(m.xpComment, "hi");
    EXPECT_EQ(m.taken, (PictureDateTime{2021, 12, 31, 23, 59, 58}));

    // UTF-8 in an ASCII tag (what current software writes) stays as it is.
    TiffWriter le(false);
    EXPECT_EQ(ExifOf(le.Block({{0x010E, 2, 6, std::string("K\xC3\xB6ln", 6)}})).description, "K\xC3\xB6ln");
    // Blank and zeroed values are absent.
    EXPECT_TRUE(ExifOf(le.Block({{0x010E, 2, 12, std::string("           ", 12)}})).description.empty());
    EXPECT_FALSE(ExifOf(le.Block({}, {{0x9003, 2, 20, std::string("0000:00:00 00:00:00\0", 20)}})).taken.Known());
    EXPECT_FALSE(ExifOf(le.Block({}, {{0x9003, 2, 20, std::string("    :  :     :  :  \0", 20)}})).taken.Known());
}

TEST(PictureMetadata, IptcCaptionFromPhotoshopResources) {
    struct Case {
        const char* story;
        std::string block;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-8, announced", PhotoshopBlock(0x0404, IptcCaption("Stra\xC3\x9F" "e", true)), "Stra\xC3\x9F" "e"},
        {"no character set: Western code page", PhotoshopBlock(0x0404, IptcCaption("Stra\xDF" "e", false)), "Stra\xC3\x9F" "e"},
        {"odd-sized resource padded", PhotoshopBlock(0x0404, IptcCaption("abc", false)), "abc"},
        // The pad byte after a resource of odd size comes before the next resource's "8BIM".
        {"after an odd-sized resource",
         std::string("Photoshop 3.0\0", 14) + PhotoshopResource(0x0403, "odd") +
             PhotoshopResource(0x0404, IptcCaption("abc", false)),
         "abc"},
        {"another resource", PhotoshopBlock(0x0403, IptcCaption("abc", false)), ""},
        {"resource size past the end", PhotoshopBlock(0x0404, IptcCaption("abc", false)).substr(0, 30), ""},
        {"data set length past the end", PhotoshopBlock(0x0404, std::string("\x1C\x02\x78\x7F\xFF" "abc", 8)), ""},
        {"extended length of 9 bytes", PhotoshopBlock(0x0404, std::string("\x1C\x02\x78\x80\x09" "abcdefghij", 15)), ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> exact(c.block.begin(), c.block.end());
        PictureMetadata m;
        ReadJpegSegment(0xED, exact.data(), exact.size(), m);
        EXPECT_EQ(m.iptcCaption, c.expected) << c.story;
    }
}

TEST(PictureMetadata, XmpTitleAndDescription) {
    const std::string xml =
        "<x:xmpmeta><rdf:RDF><rdf:Description>"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"de\">Hafen</rdf:li>"
        "<rdf:li xml:lang=\"x-default\">Harbour &amp; boats &#x2603;</rdf:li></rdf:Alt></dc:title>"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"fr\">Le port</rdf:li></rdf:Alt></dc:description>"
        "<dc:titleish>not this</dc:titleish>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>";
    PictureMetadata m;
    ReadXmp(Bytes(xml), xml.size(), m);
    EXPECT_EQ(m.xmpTitle, "Harbour & boats \xE2\x98\x83");
    EXPECT_EQ(m.xmpDescription, "Le port");

    // An element that is empty, self-closed or never closed gives nothing.
    for (const std::string& broken : {std::string("<dc:title/>"), std::string("<dc:title><rdf:Alt><rdf:li>x"),
                                      std::string("<dc:title><rdf:Alt><rdf:li/></rdf:Alt></dc:title>")}) {
        PictureMetadata none;
        ReadXmp(Bytes(broken), broken.size(), none);
        EXPECT_TRUE(none.xmpTitle.empty()) << broken;
    }
}

TEST(PictureMetadata, XmpTextForms) {
    struct Case {
        const char* story;
        std::string packet;
        std::string title;
        std::string description;
    };
    const Case cases[] = {
        {"plain text with an entity", "<dc:title>Fish &amp; chips</dc:title>", "Fish & chips", ""},
        {"an empty alternative", "<dc:title><rdf:Alt></rdf:Alt></dc:title>", "", ""},
        {"CDATA taken as it stands",
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\"><![CDATA[Fish & <chips>]]></rdf:li></rdf:Alt></dc:title>",
         "Fish & <chips>", ""},
        {"CDATA beside text", "<dc:title>a &lt; <![CDATA[&lt;]]> b</dc:title>", "a < &lt; b", ""},
        {"CDATA never closed", "<dc:title>a <![CDATA[b</dc:title>", "a", ""},
        // One byte that is no UTF-8 (a Windows-1252 "ï") leaves the UTF-8 around it as it is.
        {"a stray byte",
         "<dc:title>Caf\xC3\xA9</dc:title><dc:description>na\xEFve</dc:description>",
         "Caf\xC3\xA9", "na\xC3\xAFve"},
        {"a stray byte inside a character", "<dc:title>\xE2\x98 \xE2\x98\x83</dc:title>",
         "\xC3\xA2\xCB\x9C \xE2\x98\x83", ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> exact(c.packet.begin(), c.packet.end());
        PictureMetadata m;
        ReadXmp(exact.data(), exact.size(), m);
        EXPECT_EQ(m.xmpTitle, c.title) << c.story;
        EXPECT_EQ(m.xmpDescription, c.description) << c.story;
    }
}

TEST(PictureMetadata, TitleIsTheFirstTextPresent) {
    // Filled from the last choice to the first: each newly present text takes over.
    PictureMetadata m;
    std::string PictureMetadata::*const order[] = {&PictureMetadata::xmpDescription, &PictureMetadata::xmpTitle,
                                                   &PictureMetadata::iptcCaption, &PictureMetadata::xpComment,
                                                   &PictureMetadata::xpTitle, &PictureMetadata::description};
    EXPECT_EQ(m.Title(), "");
    for (size_t i = 0; i < 6; ++i) {
        m.*order[i] = "text " + std::to_string(i);
        EXPECT_EQ(m.Title(), "text " + std::to_string(i));
    }
}

TEST(PictureMetadata, DecodersHandOutWhatTheFilesSay) {
    TiffWriter le(false);
    const std::string exif = le.Block({{0x0112, 3, 1, le.Short(8)}, {0x010E, 2, 6, std::string("Title", 6)}},
                                      {{0x9003, 2, 20, std::string("2020:02:29 10:20:30\0", 20)}});
    const std::string xmp = "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Desc</rdf:li></rdf:Alt></dc:description>";

    // JPEG: Exif, XMP and IPTC segments, each read from its own marker.
    const std::string jpeg = WithSegments(ReadFixture("baseline.jpg"), ExifSegment(exif) + XmpSegment(xmp) +
                                          picture_test::JpegSegment(0xED, PhotoshopBlock(0x0404, IptcCaption("Iptc", true))));
    PictureMetadata fromJpeg;
    ASSERT_TRUE(DecodeJpeg(Bytes(jpeg), jpeg.size(), {}, {}, DecodeOptions{false, &fromJpeg}).ok());
    EXPECT_EQ(fromJpeg.orientation, 8);
    EXPECT_EQ(fromJpeg.description, "Title");
    EXPECT_EQ(fromJpeg.iptcCaption, "Iptc");
    EXPECT_EQ(fromJpeg.xmpDescription, "Desc");
    EXPECT_EQ(fromJpeg.taken, (PictureDateTime{2020, 2, 29, 10, 20, 30}));

    // PNG: eXIf (with and without the JPEG segment's prefix) and an uncompressed XMP iTXt chunk.
    picture_test::ScratchFolder folder;
    for (const std::string& exifChunk : {exif, std::string("Exif\0\0", 6) + exif}) {
        const std::string png = WithChunks(ReadFixture("plasma.png"), PngChunk("eXIf", exifChunk) + XmpChunk(xmp));
        const std::string path = folder.File("tagged.png");
        ASSERT_TRUE(WriteWholeFile(path, png));
        PictureMetadata fromPng;
        ASSERT_TRUE(DecodePictureFile(path, 0, {}, DecodeOptions{false, &fromPng}).ok());
        EXPECT_EQ(fromPng.orientation, 8);
        EXPECT_EQ(fromPng.description, "Title");
        EXPECT_EQ(fromPng.xmpDescription, "Desc");
    }
}

TEST(PictureMetadata, MalformedPngChunksEndTheWalk) {
    const std::string png = ReadFixture("plasma.png");
    const std::string exif = OrientationExif(3);
    struct Case {
        const char* story;
        std::string file;
        uint8_t orientation;
    };
    std::string lengthPastEnd = PngChunk("eXIf", exif);
    lengthPastEnd[0] = '\x7F';
    const Case cases[] = {
        {"well-formed", WithChunks(png, PngChunk("eXIf", exif)), 3},
        {"chunk length past the end", WithChunks(png, lengthPastEnd), 1},
        {"file cut inside the chunk", WithChunks(png, PngChunk("eXIf", exif)).substr(0, 33 + 14), 1},
        {"after IEND", png + PngChunk("eXIf", exif), 1},
        {"compressed XMP is passed over", WithChunks(png, PngChunk("iTXt", std::string("XML:com.adobe.xmp\0\x01\0\0\0", 22))), 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> exact(c.file.begin(), c.file.end());
        PictureMetadata m;
        ReadPngMetadata(exact.data(), exact.size(), m);
        EXPECT_EQ(m.orientation, c.orientation) << c.story;
    }
}

}  // namespace
}  // namespace velmor
