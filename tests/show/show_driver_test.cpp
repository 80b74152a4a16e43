#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "core/file_io.h"
#include "core/random.h"
#include "show/show_functions.h"
#include "tests/show/show_fixture.h"
#include "tests/support/failing_allocation.h"

namespace velmor::testing {
namespace {

using ShowDriverTest = ShowTest;

TEST_F(ShowDriverTest, CreateSetsUpTheComponentAndAskesForTheFirstPictureAfter100Ms) {
    state_.setting.BackgroundColor = 0x123456;
    state_.setting.ImageSize = 2;
    state_.setting.AutoRotate = false;
    ShowDriver& d = Start(/*preview=*/true);
    EXPECT_TRUE(Timer().enabled);
    EXPECT_EQ(Timer().interval, 100u);
    EXPECT_TRUE(d.SplashPending());
    EXPECT_EQ(d.CurrentIndex(), -1);
    EXPECT_TRUE(d.CurrentPath().empty());
    TransitionDisplay& c = d.Display();
    EXPECT_EQ(c.Color(), 0x123456u);
    EXPECT_EQ(c.Bounds(), (Rect{0, 0, kWidth, kHeight}));
    const PictureStage& stage = d.Stage();
    EXPECT_TRUE(stage.previewMode);
    EXPECT_EQ(stage.color, 0x123456u);
    EXPECT_EQ(stage.sizeMode, 2);
    EXPECT_FALSE(stage.autoRotate);
}

TEST_F(ShowDriverTest, EffectSpeedSetsStepAndDelay) {
    struct Case {
        int32_t speed;
        uint16_t step, delay;
    };
    const Case cases[] = {
        {1, 10, 1},  // fastest
        {2, 6, 20},
        {3, 4, 30},  // the default speed
        {4, 2, 30},
        {5, 1, 30},  // slowest
        {0, 4, 30},  // outside the dialog's range: the component's own defaults
        {9, 4, 30},
    };
    for (const Case& c : cases) {
        state_.setting.EffectSpeed2 = c.speed;
        ShowDriver& d = Start();
        EXPECT_EQ(d.Display().Step(), c.step) << "speed " << c.speed;
        EXPECT_EQ(d.Display().Delay(), c.delay) << "speed " << c.speed;
    }
}

TEST_F(ShowDriverTest, CaptionFontAndPlaceComeFromTheCaptionSettings) {
    SaverSettings& s = state_.setting;
    s.Position = 5;
    s.X = 33;
    s.Y = 44;
    s.FontName = "Arial";
    s.FontSize = 18;
    s.FontColor = 0x00FF00;
    s.FontItalic = true;
    s.FontStrikeout = true;
    const CaptionSpec& c = Start().Stage().caption;
    EXPECT_EQ(c.position, 5);
    EXPECT_EQ(c.x, 33);
    EXPECT_EQ(c.y, 44);
    EXPECT_EQ(c.font.Name, "Arial");
    EXPECT_EQ(c.font.Size, 18);
    EXPECT_EQ(c.font.Color, 0x00FF00u);
    EXPECT_EQ(c.font.Style, fsItalic | fsStrikeOut);
}

TEST_F(ShowDriverTest, BackgroundPictureOnlyOutsideThePreviewAndWhenItLoads) {
    const std::string tile = Picture("tile.bmp", 0x00FFFF);
    struct Case {
        bool useColor, tiled, preview;
        std::string file;
        uint8_t kind;
    };
    const Case cases[] = {
        {false, true, false, tile, 1},                          // tiled
        {false, false, false, tile, 2},                         // stretched over the whole area
        {true, true, false, tile, 0},                           // the colour is chosen
        {false, true, true, tile, 0},                           // the preview shows the plain colour
        {false, true, false, Entry(folder_.file("missing.bmp")), 0},  // not found: plain colour
    };
    for (const Case& c : cases) {
        state_.setting.Back_Mode_UseColor = c.useColor;
        state_.setting.Back_Image_UseTiled = c.tiled;
        state_.setting.Back_Image_Filename = c.file;
        EXPECT_EQ(Start(c.preview).Stage().backgroundKind, c.kind) << c.file << " preview " << c.preview;
    }
    // A file that exists but is no picture also leaves the plain colour.
    const std::string junk = folder_.file("junk.bmp");
    ASSERT_TRUE(WriteWholeFile(junk, "not a picture"));
    state_.setting.Back_Mode_UseColor = false;
    state_.setting.Back_Image_Filename = Entry(junk);
    EXPECT_EQ(Start().Stage().backgroundKind, 0);
}

TEST_F(ShowDriverTest, OrderedSequencesStepThroughTheListAndWrap) {
    const std::vector<std::string> list = {Picture("a.bmp", 0x0000FF), Picture("b.bmp", 0x00FF00),
                                           Picture("c.bmp", 0xFF0000)};
    for (uint8_t sequence : {0, 2}) {
        state_.setting.ImageSequence = sequence;
        state_.setting.PictureList = list;
        ShowDriver& d = Start();
        std::vector<int32_t> shown;
        for (int i = 0; i < 6; ++i) {
            Tick();
            shown.push_back(d.CurrentIndex());
        }
        EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0, 1, 2})) << "sequence " << int(sequence);
        EXPECT_EQ(ShownColor(), 0xFF0000u);
    }
}

TEST_F(ShowDriverTest, ShuffleNeverRepeatsAPictureImmediately) {
    state_.setting.ImageSequence = 1;
    state_.setting.PictureList = {Picture("a.bmp", 1), Picture("b.bmp", 2)};
    SharedRandom().SetSeed(12345);
    ShowDriver& d = Start();
    std::set<int32_t> seen;
    int32_t previous = -1;
    for (int i = 0; i < 100; ++i) {
        Tick();
        EXPECT_NE(d.CurrentIndex(), previous);
        previous = d.CurrentIndex();
        seen.insert(previous);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ShowDriverTest, ShuffleOfOnePictureShowsItEveryTime) {
    state_.setting.ImageSequence = 1;
    state_.setting.PictureList = {Picture("only.bmp", 0x00FF00)};
    ShowDriver& d = Start();
    for (int i = 0; i < 3; ++i) {
        Tick();
        EXPECT_EQ(d.CurrentIndex(), 0);
    }
    EXPECT_EQ(ShownColor(), 0x00FF00u);
}

// The window can change size while the show runs (WM_SIZE resizes the component): each picture is
// prepared for the size the component has when the picture is loaded, not the one it was made with.
TEST_F(ShowDriverTest, PicturesArePreparedForTheComponentsSizeAtTheirLoad) {
    state_.setting.PictureList = {Entry(PicturePath("a.bmp", 0x00FF00, 60, 40))};
    ShowDriver& d = Start();  // made on an 80 x 60 window, where the picture fits as it is
    d.Display().SetBounds(0, 0, 30, 20);
    Tick();
    EXPECT_EQ(d.Display().Picture().Width(), 30) << "shrunk to the 30 x 20 window";
    EXPECT_EQ(d.Display().Picture().Height(), 20);
}

TEST_F(ShowDriverTest, EmptyListShowsTheBackgroundAndTicksNoMore) {
    ShowDriver& d = Start();
    Tick();
    EXPECT_FALSE(Timer().enabled);
    EXPECT_FALSE(Timer().Fire());
    EXPECT_TRUE(d.SplashPending());
    EXPECT_FALSE(d.Display().HasPicture());
}

TEST_F(ShowDriverTest, TimerWaitsForTheTransitionAndThenRunsTheInterval) {
    state_.setting.ImageInterval = 7;
    state_.setting.PictureList = {Picture("a.bmp", 1)};
    ShowDriver& d = Start();
    d.Display().SetThreaded(true);  // the transition now outlives the tick
    const auto next = d.TimerTick();
    EXPECT_EQ(next.count(), 7000);
    EXPECT_TRUE(d.Display().Busy());
    EXPECT_FALSE(Timer().enabled) << "the picture's time counts from the end of its transition";
    dispatcher_.ServeUntil([&] { return !d.Display().Busy(); });
    EXPECT_TRUE(Timer().enabled);
    EXPECT_EQ(Timer().interval, 7000u);
}

// The Studio's preview plays the show from the author's picture on: that picture first, with no
// splash before it, then on in the show's order; held, no picture follows by the timer, also not
// when the held transition completes, and Next still brings one in.
TEST_F(ShowDriverTest, PreviewStartsAtTheChosenPictureAndHoldsBetweenPictures) {
    state_.setting.ShowSplash = true;
    state_.setting.SplashImage = Picture("splash.bmp", 0x777777);
    state_.setting.PictureList = {Picture("a.bmp", 0x0000FF), Picture("b.bmp", 0x00FF00), Picture("c.bmp", 0xFF0000)};
    ShowDriver& d = Start();
    d.ShowFrom(1);
    EXPECT_EQ(d.CurrentIndex(), 1);
    EXPECT_EQ(ShownColor(), 0x00FF00u) << "the chosen picture, not the splash";
    Tick();
    EXPECT_EQ(d.CurrentIndex(), 2) << "on in the show's order";

    d.SetHeld(true);
    EXPECT_FALSE(Timer().enabled);
    d.ShowNext();
    EXPECT_EQ(d.CurrentIndex(), 0) << "Next works while held, and wraps";
    EXPECT_FALSE(Timer().enabled) << "the completed transition does not start the timer while held";

    d.Display().SetThreaded(true);  // a transition still running when the hold is let go
    d.SetHeld(false);
    d.ShowNext();
    d.SetHeld(true);
    dispatcher_.ServeUntil([&] { return !d.Display().Busy(); });
    EXPECT_FALSE(Timer().enabled) << "held during the transition: it does not run the timer when it ends";
    d.SetHeld(false);
    EXPECT_TRUE(Timer().enabled);

    EXPECT_EQ(d.CurrentIndex(), 1);
    d.ShowFrom(7);  // no such entry: the show goes on in its order
    EXPECT_EQ(d.CurrentIndex(), 2);
}

// Style numbers chosen for one picture over many changes.
std::set<int> StylesChosen(ShowTest& t, ShowDriver& d) {
    std::set<int> styles;
    d.Display().SetStep(100);  // one frame per change: only the choice matters here
    for (int i = 0; i < 100; ++i) {
        t.Timer().Fire();
        styles.insert(d.Display().Style());
    }
    return styles;
}

TEST_F(ShowDriverTest, StyleComesFromThePicturesEffectsEntryOrTheGeneralList) {
    struct Case {
        std::string effects;    // the picture's "effects" line, empty for none
        std::string general;    // useeffects
        std::set<int> styles;   // the styles seen over many changes
    };
    const Case cases[] = {
        {"", "3,7,9,", {3, 7, 9}},        // general list, every member comes up
        {"x1.bmp=5,6", "3,", {5}},        // the picture's own list; the 6 has no comma after it
        {"x1.bmp=0,", "3,", {0}},         // only 0: a plain change
        {"x1.bmp=one,two,", "3,", {0}},   // words are no styles
        {"", "151,", {0}},                // 151 is no style either
        {"x1.bmp=150,", "3,", {150}},     // the last style
    };
    const std::string picture = PicturePath("x[1].bmp", 5);
    for (const Case& c : cases) {
        Settings("[effects]\r\n" + c.effects + "\r\n");
        state_.setting.EffectSet = ParseEffectList(c.general);
        state_.setting.PictureList = {Entry(picture)};
        ShowDriver& d = Start();
        EXPECT_EQ(StylesChosen(*this, d), c.styles) << c.effects << " / " << c.general;
    }
}

// The show takes a picture's own styles and time from the record the load filled: a settings file
// changed on disk or in memory after the load changes nothing at the next picture.
TEST_F(ShowDriverTest, PicturesOwnSettingsComeFromTheLoadNotTheFileAtEachChange) {
    Settings("[effects]\r\nx1.bmp=5,\r\n[intervals]\r\nx1.bmp=12\r\n");
    state_.settingsFile.LoadFromText("[effects]\r\nx1.bmp=7,\r\n[intervals]\r\nx1.bmp=30\r\n");
    state_.setting.EffectSet = ParseEffectList("3,");
    state_.setting.PictureList = {Picture("x1.bmp", 5)};
    ShowDriver& d = Start();
    Tick();
    EXPECT_EQ(d.Display().Style(), 5);
    EXPECT_EQ(Timer().interval, 12000u);
}

TEST_F(ShowDriverTest, IntervalsEntryHoldsForItsPictureOnly) {
    struct Case {
        std::string value;
        uint32_t ms;
    };
    const Case cases[] = {
        {"12", 12000},  // whole seconds
        {"0", 0},       // stays until the screensaver ends
        {"soon", 4000}, // not a number: ImageInterval
    };
    const std::string x = PicturePath("x1.bmp", 1);
    std::filesystem::rename(std::filesystem::u8path(x), std::filesystem::u8path(folder_.file("x[1].bmp")));
    const std::string other = Picture("other.bmp", 2);
    for (const Case& c : cases) {
        Settings("[intervals]\r\nx1.bmp=" + c.value + "\r\n");
        state_.setting.ImageInterval = 4;
        state_.setting.PictureList = {Entry(folder_.file("x[1].bmp")), other};
        ShowDriver& d = Start();
        Tick();
        EXPECT_EQ(Timer().interval, c.ms) << c.value;
        if (c.ms == 0) {
            EXPECT_FALSE(Timer().Fire());
            continue;
        }
        Tick();
        EXPECT_EQ(d.CurrentIndex(), 1);
        EXPECT_EQ(Timer().interval, 4000u) << "the next picture goes back to ImageInterval";
    }
}

TEST_F(ShowDriverTest, CaptionFromTheCaptionsSectionOrTheFileName) {
    const std::string p = PicturePath("p.bmp", 1);
    const std::string bracketed = folder_.file("x[1].bmp");
    std::filesystem::rename(std::filesystem::u8path(p), std::filesystem::u8path(bracketed));
    struct Case {
        std::string captions;  // the "captions" section's lines
        uint8_t position;
        bool forceHide, preview;
        uint8_t captionSource;
        std::string caption;
        uint8_t fromPicture;  // the source the component composes the caption from when it reads the picture
    };
    const Case cases[] = {
        {"x[1].bmp=Harbour at dusk", 3, false, false, 0, "Harbour at dusk", 0},  // keyed with the brackets
        {"x1.bmp=not this one", 3, false, false, 0, "x[1]", 0},                  // no entry: the name
        {"x[1].bmp=Harbour", 0, false, false, 0, "", 0},                         // position 0: no caption
        {"x[1].bmp=Harbour", 3, true, false, 0, "", 0},                          // ForceHide
        {"x[1].bmp=Harbour", 3, false, true, 0, "", 0},                          // never in the preview
        {"x[1].bmp=Harbour", 3, false, false, 4, "Harbour", 0},                  // the author's caption wins
        {"x1.bmp=not this one", 3, false, false, 1, "x[1]", 0},                  // the file name
        {"x1.bmp=not this one", 3, false, false, 2, "", 2},                      // the date taken, once read
        {"x1.bmp=not this one", 3, false, false, 3, "", 3},                      // the title, once read
        {"x1.bmp=not this one", 3, false, true, 3, "", 0},                       // never in the preview
        {"x1.bmp=not this one", 3, true, false, 4, "", 0},                       // ForceHide
    };
    for (const Case& c : cases) {
        Settings("[captions]\r\n" + c.captions + "\r\n");
        state_.setting.Position = c.position;
        state_.setting.ForceHide = c.forceHide;
        state_.setting.CaptionSource = c.captionSource;
        state_.setting.PictureList = {Entry(bracketed)};
        ShowDriver& d = Start(c.preview);
        Tick();
        EXPECT_EQ(d.Stage().caption.text, c.caption) << c.captions << " source " << int(c.captionSource);
        EXPECT_EQ(d.Stage().captionSource, c.fromPicture) << c.captions << " source " << int(c.captionSource);
    }
}

TEST_F(ShowDriverTest, SplashComesOnceWithoutEffectBeforeTheFirstPicture) {
    state_.setting.ShowSplash = true;
    state_.setting.SplashImage = Picture("splash.bmp", 0x00FFFF);
    state_.setting.EffectSet = ParseEffectList("3,");
    state_.setting.PictureList = {Picture("a.bmp", 0x0000FF), Picture("b.bmp", 0x00FF00)};
    ShowDriver& d = Start();
    Tick();
    EXPECT_EQ(ShownColor(), 0x00FFFFu);
    EXPECT_EQ(d.Display().Style(), 0);
    EXPECT_EQ(d.CurrentIndex(), -1);
    EXPECT_FALSE(d.SplashPending());
    Tick();
    EXPECT_EQ(d.CurrentIndex(), 0);
    EXPECT_EQ(ShownColor(), 0x0000FFu);
    EXPECT_EQ(d.Display().Style(), 3);
}

TEST_F(ShowDriverTest, UnusableSplashIsSkipped) {
    const std::string damaged = folder_.file("damaged-splash.bmp");
    ASSERT_TRUE(WriteWholeFile(damaged, "BM but not really"));
    // A damaged splash is found, so it is due, but cannot be shown: the first picture comes at once.
    for (const std::string& splash : {Entry(folder_.file("gone.bmp")), Entry(damaged)}) {
        state_.setting.ShowSplash = true;
        state_.setting.SplashImage = splash;
        state_.setting.PictureList = {Picture("a.bmp", 0x0000FF)};
        ShowDriver& d = Start();
        Tick();
        EXPECT_EQ(d.CurrentIndex(), 0) << splash;
        EXPECT_EQ(FrameColor(), 0x0000FFu) << splash;
        EXPECT_TRUE(Timer().enabled) << splash;
    }
}

TEST_F(ShowDriverTest, BrokenPicturesNeverStopTheShow) {
    const std::string junk = folder_.file("junk.bmp");
    ASSERT_TRUE(WriteWholeFile(junk, "BM but not really"));
    state_.setting.PictureList = {Picture("a.bmp", 0x0000FF), Entry(folder_.file("missing.bmp")), Entry(junk),
                                  Picture("d.bmp", 0x00FF00)};
    ShowDriver& d = Start();
    Tick();
    Tick();  // the two broken entries give way to the next one at once
    EXPECT_EQ(d.CurrentIndex(), 3);
    EXPECT_EQ(FrameColor(), 0x00FF00u);
    EXPECT_TRUE(Timer().enabled);
}

// A broken first entry used to stop the show for good: the component held no picture, so the
// transition never started and never completed, and nothing enabled the timer again. Whatever the
// order, the first tick now shows the one good picture and the show goes on.
TEST_F(ShowDriverTest, BrokenFirstEntryGivesWayToTheNextInEveryOrder) {
    const std::string damaged = Entry(folder_.file("damaged.bmp"));
    ASSERT_TRUE(WriteWholeFile(folder_.file("damaged.bmp"), "BM but not really"));
    const std::string missing = Entry(folder_.file("missing.bmp"));
    const std::string good = Picture("good.bmp", 0x00FF00);
    struct Case {
        const char* what;
        std::vector<std::string> list;
    };
    const Case cases[] = {
        {"missing first", {missing, good}},
        {"damaged first", {damaged, good}},
        {"two broken before the good one", {missing, damaged, good}},
    };
    state_.setting.ImageInterval = 6;
    for (uint8_t sequence : {0, 1, 2}) {
        for (const Case& c : cases) {
            // Shuffle's first draw depends on the seed; these seeds draw broken entries first too.
            for (uint32_t seed = 1; seed <= 6; ++seed) {
                SharedRandom().SetSeed(seed);
                state_.setting.ImageSequence = sequence;
                state_.setting.PictureList = c.list;
                ShowDriver& d = Start();
                Tick();
                const std::string where = std::string(c.what) + ", sequence " + std::to_string(sequence) +
                                          ", seed " + std::to_string(seed);
                EXPECT_EQ(d.CurrentIndex(), static_cast<int32_t>(c.list.size()) - 1) << where;
                EXPECT_EQ(FrameColor(), 0x00FF00u) << where;
                EXPECT_TRUE(Timer().enabled) << where;
                EXPECT_EQ(Timer().interval, 6000u) << where;
            }
        }
    }
}

TEST_F(ShowDriverTest, WhenNothingLoadsTheBackgroundStaysAndTheListIsTriedAgainAtTheInterval) {
    ASSERT_TRUE(WriteWholeFile(folder_.file("damaged.bmp"), "BM but not really"));
    const std::string later = folder_.file("later.bmp");
    state_.setting.ImageInterval = 9;
    for (uint8_t sequence : {0, 1, 2}) {
        std::filesystem::remove(std::filesystem::u8path(later));
        state_.setting.ImageSequence = sequence;
        state_.setting.PictureList = {Entry(later), Entry(folder_.file("damaged.bmp"))};
        ShowDriver& d = Start();
        Tick();
        EXPECT_TRUE(d.Display().ScreenBitmap().Empty()) << "only the background, sequence " << int(sequence);
        EXPECT_FALSE(d.Display().Busy());
        // Not at once again (a busy loop), but after the picture interval.
        EXPECT_TRUE(Timer().enabled);
        EXPECT_EQ(Timer().interval, 9000u);
        Tick();
        EXPECT_TRUE(Timer().enabled);
        // A picture that turns up is shown at the next try.
        PicturePath("later.bmp", 0x0000FF);
        Tick();
        EXPECT_EQ(FrameColor(), 0x0000FFu) << "sequence " << int(sequence);
        EXPECT_EQ(d.CurrentIndex(), 0);
    }
}

// Memory that runs out skips the picture that needs it, and the show goes on with the next one;
// so does a transition that fails to start.
TEST_F(ShowDriverTest, PictureThatCannotBeBroughtInIsSkipped) {
    if (!testing::kAllocationsCanFail) GTEST_SKIP() << "no allocation can be made to fail in this build";
    state_.setting.PictureList = {Picture("small.bmp", 0x0000FF), Entry(PicturePath("large.bmp", 0xFF00FF, 600, 600)),
                                  Picture("next.bmp", 0x00FF00), Picture("refused.bmp", 0xFF0000),
                                  Picture("last.bmp", 0x00FFFF)};
    ShowDriver& d = Start();
    Tick();
    {
        testing::FailLargeAllocations outOfMemory(1 << 20);  // the large picture needs just over 1 MB
        Tick();
    }
    EXPECT_EQ(d.CurrentIndex(), 2);
    EXPECT_EQ(FrameColor(), 0x00FF00u);
    d.Display().OnProgress = [](TransitionDisplay& display) {
        if (MiddleColor(display.Picture()) == 0xFF0000u) throw std::runtime_error("no frame for this picture");
    };
    Tick();
    EXPECT_EQ(d.CurrentIndex(), 4);
    EXPECT_EQ(FrameColor(), 0x00FFFFu);
    EXPECT_TRUE(Timer().enabled);
}

TEST_F(ShowDriverTest, ClearOldImageStartsFromAnEmptyFrame) {
    state_.setting.ClearOldImage = true;
    state_.setting.EffectSet = ParseEffectList("3,");
    state_.setting.PictureList = {Picture("a.bmp", 0x0000FF), Picture("b.bmp", 0x00FF00)};
    ShowDriver& d = Start();
    Tick();
    d.Display().SetThreaded(true);
    d.Display().SetDelay(200);  // hold the first frame long enough to look at it
    d.TimerTick();
    ASSERT_TRUE(d.Display().Busy());
    const Bitmap24* old = d.Display().OldBitmap();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Pixel(old->Width() / 2, old->Height() / 2), 0x000000u) << "the old picture was cleared";
    d.Display().StopTransition();
}

class ScrambledPictureTest : public ShowTest {
protected:
    // A picture file stored with every byte inverted, as a builder scrambles it.
    std::string Scrambled(const std::string& name, ColorRef color) {
        const std::string plain = PicturePath("plain-" + name, color);
        const std::string scrambled = folder_.file(name);
        InvertFile(plain, scrambled);
        std::filesystem::remove(std::filesystem::u8path(plain));
        return Entry(scrambled);
    }
};

TEST_F(ScrambledPictureTest, ScrambledPictureLoadsWithoutAPackageAndLeavesNoTempFile) {
    state_.setting.ImageEncrypt = true;
    state_.setting.PictureList = {Scrambled("s.bmp", 0x00FF00)};
    Start();
    Tick();
    EXPECT_EQ(ShownColor(), 0x00FF00u);
    EXPECT_FALSE(FileExists(state_.setting.TempImageFile + ".bmp"));
}

TEST(InvertFileTest, InvertsEveryByteAndBackAndFailsOnAMissingSource) {
    TempFolder folder("invert");
    const std::string data("\x00\x01\x7f\x80\xfe\xff", 6);
    ASSERT_TRUE(WriteWholeFile(folder.file("a"), data));
    InvertFile(folder.file("a"), folder.file("b"));
    std::string inverted;
    ASSERT_TRUE(ReadWholeFile(folder.file("b"), inverted));
    EXPECT_EQ(inverted, std::string("\xff\xfe\x80\x7f\x01\x00", 6));
    InvertFile(folder.file("b"), folder.file("c"));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(folder.file("c"), back));
    EXPECT_EQ(back, data);
    EXPECT_THROW(InvertFile(folder.file("none"), folder.file("d")), InvertFileError);
    EXPECT_NO_THROW(InvertFile(folder.file("a"), folder.file("no-such-folder/x"))) << "a failed write is ignored";
}

TEST(PictureNamesTest, KeysAndNames) {
    struct Case {
        std::string path, key, name;
    };
    const Case cases[] = {
        {"C:\\pics\\x[1].jpg", "x1.jpg", "x[1]"},  // brackets out of the key, kept in the name
        {"a.jpg.jpg", "a.jpg.jpg", "a"},            // the name stops at the first ".jpg"
        {"C:\\pics\\noext", "noext", "noext"},      // no extension
        {"/tmp/w/[[b]].png", "b.png", "[[b]]"},     // forward slashes, several brackets
        {"d:photo.gif", "photo.gif", "photo"},      // a drive without a folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureKey(c.path), c.key) << c.path;
        EXPECT_EQ(FileNameWithoutExt(c.path), c.name) << c.path;
    }
    EXPECT_EQ(RemoveChars("a-b_c-", "-_"), "abc");
}

}  // namespace
}  // namespace velmor::testing
