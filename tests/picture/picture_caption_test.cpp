/*
 * Checks which text a picture's caption gets from its date and title. Some tests call
 * CaptionFromPicture directly with hand-made or decoded metadata; the last one loads pictures
 * through a prepared stage and reads the texts that reach the renderer. The date formatter and the
 * text renderer are installed through setters that outlive a test's local objects, so a test that
 * installs one ends by passing null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "caption_text_double.h"
#include "tests/support/show_preparation.h"
#include "metadata_writer.h"
#include "picture/codecs.h"
#include "picture/picture_caption.h"
#include "picture_test_util.h"

namespace velmor {
namespace {

using picture_test::BoxTextRenderer;
using picture_test::ExifSegment;
using picture_test::ReadFixture;
using picture_test::ScratchFolder;
using picture_test::TiffWriter;
using picture_test::WithSegments;
using picture_test::XmpSegment;

TEST(PictureCaption, EachSourceComposesItsText) {
    ScratchFolder folder;
    const std::string path = folder.File("photo.jpg");
    // The content need not be a picture, as the metadata is handed over ready-made; the file only
    // has to exist for its modification time.
    ASSERT_TRUE(WriteWholeFile(path, "x"));
    PictureMetadata tagged;
    tagged.taken = {2019, 7, 4, 6, 5, 59};
    tagged.xpTitle = "Harbour";
    PictureMetadata dated;
    dated.taken = tagged.taken;
    const PictureMetadata bare;
    const std::string fileDate = IsoCaptionDate(FileModifiedTime(path));
    struct Case {
        uint8_t source;
        const PictureMetadata* metadata;
        std::string caption;
    };
    const Case cases[] = {
        {kCaptionDateTaken, &tagged, "2019-07-04 06:05"},           // seconds are left out
        {kCaptionTitle, &tagged, "Harbour"},
        {kCaptionDateAndTitle, &tagged, "2019-07-04 06:05 - Harbour"},
        {kCaptionDateAndTitle, &dated, "2019-07-04 06:05"},         // no title: the date alone
        {kCaptionTitle, &dated, ""},                                // no such field: no caption
        {kCaptionDateTaken, &bare, fileDate},                       // no Exif date: the file's time
        {kCaptionDateAndTitle, &bare, fileDate},
        {kCaptionFromList, &tagged, ""},                            // the list's and the name's texts
        {kCaptionFileName, &tagged, ""},                            // are not the picture's
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionFromPicture(c.source, path, *c.metadata), c.caption) << int(c.source);
    // Guards the rows that expect fileDate: if the time could not be read, both sides might be
    // equally empty and still match.
    EXPECT_TRUE(FileModifiedTime(path).year >= 2024);
    // A file that cannot be asked has no date.
    EXPECT_EQ(CaptionFromPicture(kCaptionDateTaken, folder.File("gone.jpg"), bare), "");
}

TEST(PictureCaption, ADateTheCalendarLacksGivesWayToTheFilesTime) {
    // A camera whose clock was set to the 30th of February: the caption shows the file's time.
    ScratchFolder folder;
    TiffWriter le(false);
    // Tag 0x9003 is Exif's original date, stored as ASCII: 19 characters and a closing NUL make
    // the count of 20. The explicit length keeps that NUL in the std::string.
    const std::string exif = le.Block({}, {{0x9003, 2, 20, std::string("2023:02:30 10:20:30\0", 20)}});
    const std::string path = folder.File("feb.jpg");
    ASSERT_TRUE(WriteWholeFile(path, WithSegments(ReadFixture("baseline.jpg"), ExifSegment(exif))));
    PictureMetadata m;
    // The impossible date must not fail the decoding; it only leaves the date unknown.
    ASSERT_TRUE(DecodePictureFile(path, 0, {}, DecodeOptions{false, &m}).ok());
    EXPECT_FALSE(m.taken.Known());
    EXPECT_EQ(CaptionFromPicture(kCaptionDateTaken, path, m), IsoCaptionDate(FileModifiedTime(path)));
}

class LocaleDates : public CaptionDateFormatter {
public:
    // Gives "4.7.2019" for 4 July 2019, without padding or time, so it cannot be mistaken for the
    // default "2019-07-04 06:05".
    std::string Format(const PictureDateTime& when) const override {
        return std::to_string(when.day) + "." + std::to_string(when.month) + "." + std::to_string(when.year);
    }
};

TEST(PictureCaption, DatesGoThroughTheInstalledFormatter) {
    SetCaptionDateFormatter(std::make_shared<LocaleDates>());
    PictureMetadata m;
    m.taken = {2019, 7, 4, 6, 5, 59};
    // With xpTitle left empty, the description supplies the title.
    m.description = "Harbour";
    EXPECT_EQ(CaptionFromPicture(kCaptionDateAndTitle, "unused.jpg", m), "4.7.2019 - Harbour");
    SetCaptionDateFormatter(nullptr);
}

TEST(PictureCaption, TheComponentCaptionsAPictureFromItsOwnMetadata) {
    auto renderer = std::make_shared<BoxTextRenderer>();
    SetCaptionTextRenderer(renderer);
    ScratchFolder folder;
    TiffWriter le(false);
    // The text is UTF-16LE in a byte field, so "Boat" takes 8 bytes; without the explicit length
    // the string would end at the first zero byte.
    const std::string exif = le.Block({{0x9C9C, 1, 8, std::string("B\0o\0a\0t\0", 8)}},
                                      {{0x9003, 2, 20, std::string("2018:01:02 03:04:05\0", 20)}});
    const std::string path = folder.File("boat.jpg");
    ASSERT_TRUE(WriteWholeFile(path, WithSegments(ReadFixture("baseline.jpg"), ExifSegment(exif))));
    const std::string untitled = folder.File("untitled.jpg");
    ASSERT_TRUE(WriteWholeFile(untitled, WithSegments(ReadFixture("baseline.jpg"), XmpSegment("<x/>"))));

    testing::ShowPreparation prep;
    prep.stage.size = PictureSize{200, 100};
    prep.stage.caption.position = 3;
    prep.stage.caption.text = "ignored";  // the list's text counts only for the list's sources
    prep.stage.captionSource = kCaptionDateAndTitle;
    prep.Load(path);
    // Must stop the test on failure, since the next line indexes the first call.
    ASSERT_EQ(renderer->calls.size(), 1u);
    EXPECT_EQ(renderer->calls[0].text, "2018-01-02 03:04 - Boat");

    // A picture without a title has no caption from that source.
    prep.stage.captionSource = kCaptionTitle;
    prep.Load(untitled);
    // The count runs on from the first load, so staying at 1 means the empty caption never reached
    // the renderer.
    EXPECT_EQ(renderer->calls.size(), 1u);
    SetCaptionTextRenderer(nullptr);
}

}  // namespace
}  // namespace velmor
