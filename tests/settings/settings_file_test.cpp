/*
 * Checks how settings text becomes the SaverSettings record and how that record gets back to disk.
 * One fixture holds a SaverState: text goes into its settingsFile store, ReadSettingsFromFile
 * fills its setting record from there, and the tests look at the record. A derived fixture adds a
 * path in a temporary folder and runs the other direction through WriteBackSettings, reading the
 * result with a second store. The effect list parser is also tested by itself, without a fixture.
 * The state has to be reset before a load, and paths set after the reset, because the reset
 * replaces the whole state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/startup_state.h"
#include "settings/saver_state.h"
#include "settings/saver_setting.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

// Every case starts from a fresh screensaver (tables of cases call SetUp again).
class SettingsFileTest : public ::testing::Test {
protected:
    // The folder is assigned after the reset, which would otherwise wipe it. The default
    // background path is built from it: "C:\Builder\" gives "C:\Builder\background\".
    void SetUp() override {
        state_ = SaverState();
        state_.startup.builderFolder = "C:\\Builder\\";
    }
    // Returns a reference into state_, not a snapshot, so a later SetUp or Load changes what the
    // caller sees. Check one result before loading the next.
    SaverSettings& Load(const std::string& text) {
        state_.settingsFile.LoadFromText(text);
        ReadSettingsFromFile(state_.settingsFile, state_.startup.builderFolder, state_.setting);
        return state_.setting;
    }
    SaverState state_;
};

// One settings text with a predicate over the loaded record. A predicate lets a row test several
// fields, or a bit of EffectSet, where a single expected value could not; story is what a failure
// prints, since the predicate itself says nothing.
struct LoadCase {
    const char* file;
    std::function<bool(const SaverSettings&)> check;
    const char* story;
};

// The rows pin conversions as well as defaults. ImageSize=258 is 256 + 2, so a byte field keeps 2.
// MonitorMode is decided in two steps: a number from 0 to 2 is taken as it stands, while an
// absent, unreadable or larger one falls back to ImageSameMonitor, so MonitorMode=3 with
// ImageSameMonitor=0 ends as 1.
TEST_F(SettingsFileTest, ReadsKeysWithTheConversionRules) {
    const LoadCase cases[] = {
        {"[Set]\nImageSize=258\n", [](const SaverSettings& s) { return s.ImageSize == 2; }, "byte keeps the low 8 bits"},
        {"[Caption]\nPosition=9\n", [](const SaverSettings& s) { return s.Position == 0; }, "position outside 1..5 is 0"},
        {"[Caption]\nPosition=5\nX=-5\n", [](const SaverSettings& s) { return s.Position == 5 && s.X == -5; },
         "negative X is kept for the drawing code to clamp"},
        {"[Set]\nPlayMusic=\n", [](const SaverSettings& s) { return s.PlayMusic; }, "empty boolean gives the default true"},
        {"[Set]\nScrName=\n", [](const SaverSettings& s) { return s.ScrName.empty(); }, "empty text is a value"},
        {"[Set]\nImageInterval=0x10\n", [](const SaverSettings& s) { return s.ImageInterval == 16; }, "0x hexadecimal"},
        {"[Set]\nImageInterval=$10\n", [](const SaverSettings& s) { return s.ImageInterval == 16; }, "$ hexadecimal"},
        {"[Set]\nImageInterval=abc\n", [](const SaverSettings& s) { return s.ImageInterval == 3; }, "text gives the default"},
        {"[set]\nMouseMove=1\nScrName=Razud\n", [](const SaverSettings& s) { return s.MouseMove && s.ScrName == "Razud"; },
         "[set] serves the Set keys"},
        {"[Set]\nFontName=Arial\n", [](const SaverSettings& s) { return s.FontName == "MS Sans Serif"; },
         "caption keys live in Caption, not Set"},
        {"[Set]\nBackgroundColor=$FFFFFF\n", [](const SaverSettings& s) { return s.BackgroundColor == 16777215; },
         "colour in hexadecimal"},
        {"", [](const SaverSettings& s) { return s.Back_Image_Path == "C:\\Builder\\background\\"; },
         "background path defaults below the builder folder"},
        {"", [](const SaverSettings& s) { return s.EffectSet.count() == 105 && s.EffectSet.test(59) && !s.EffectSet.test(1); },
         "missing useeffects gives the default list"},
        {"[Set]\nuseeffects=5,6\n", [](const SaverSettings& s) { return s.EffectSet.count() == 1 && s.EffectSet.test(5); },
         "useeffects in Set; the last number needs its comma"},
        {"[Set]\nuseeffects=\n", [](const SaverSettings& s) { return s.EffectSet.none(); },
         "an empty useeffects is an empty set, not the default"},
        {"", [](const SaverSettings& s) { return s.AutoRotate && s.CaptionSource == 0; },
         "photos stand upright and captions come from the list unless the file says otherwise"},
        {"[Set]\nAutoRotate=0\n", [](const SaverSettings& s) { return !s.AutoRotate; }, "AutoRotate=0 shows as stored"},
        {"[Caption]\nCaptionSource=4\n", [](const SaverSettings& s) { return s.CaptionSource == 4; },
         "caption source in Caption"},
        {"[Caption]\nCaptionSource=5\n", [](const SaverSettings& s) { return s.CaptionSource == 0; },
         "an unknown caption source is the list's"},
        {"[Set]\nCaptionSource=2\n", [](const SaverSettings& s) { return s.CaptionSource == 0; },
         "the caption source lives in Caption, not Set"},
        // A file from before MonitorMode shows what it showed: ImageSameMonitor decides.
        {"", [](const SaverSettings& s) { return s.MonitorMode == 0 && !s.MonitorShape && s.MonitorsBlack.empty(); },
         "no monitor keys: the same picture on every monitor"},
        {"[Set]\nImageSameMonitor=0\n", [](const SaverSettings& s) { return s.MonitorMode == 1; },
         "ImageSameMonitor=0 alone: one picture across all monitors"},
        {"[Set]\nImageSameMonitor=0\nMonitorMode=2\n", [](const SaverSettings& s) { return s.MonitorMode == 2; },
         "MonitorMode wins over ImageSameMonitor"},
        {"[Set]\nImageSameMonitor=1\nMonitorMode=1\n", [](const SaverSettings& s) { return s.MonitorMode == 1; },
         "MonitorMode 1 with ImageSameMonitor set"},
        {"[set]\nmonitormode=0\nImageSameMonitor=0\n", [](const SaverSettings& s) { return s.MonitorMode == 0; },
         "MonitorMode 0 is a value, not an absent key, in any case"},
        {"[Set]\nImageSameMonitor=0\nMonitorMode=3\n", [](const SaverSettings& s) { return s.MonitorMode == 1; },
         "a mode past 2 leaves it to ImageSameMonitor"},
        {"[Set]\nImageSameMonitor=0\nMonitorMode=two\n", [](const SaverSettings& s) { return s.MonitorMode == 1; },
         "a mode that is no number leaves it to ImageSameMonitor"},
        {"[Set]\nMonitorShape=1\nMonitorsBlack=2, 3\n",
         [](const SaverSettings& s) { return s.MonitorShape && s.MonitorsBlack == "2, 3"; },
         "shape preference and black monitors as written"},
    };
    for (const auto& c : cases) {
        // GoogleTest calls SetUp once per test, not per row, so without this a row would start
        // from the record the previous one left.
        SetUp();
        EXPECT_TRUE(c.check(Load(c.file))) << c.story;
    }
}

TEST_F(SettingsFileTest, MissingFileGivesEveryDefault) {
    const SaverSettings& s = Load("");
    // Only FontName is compared with a fresh record; the literals around it also catch a default
    // that changes in the record and the load together.
    const SaverSettings d;
    EXPECT_EQ(s.ImageInterval, 3);
    EXPECT_EQ(s.EffectSpeed2, 3);
    EXPECT_EQ(s.ImageSequence, 1);
    EXPECT_TRUE(s.PlayMusic && s.LoopMusic && s.MousePress && s.KeyboardPress);
    EXPECT_EQ(s.FontColor, 16777215);
    EXPECT_EQ(s.ScrName, "Screensaver Setting");
    EXPECT_EQ(s.Build_BannerImage, "sarnixbanner.jpg");
    EXPECT_EQ(s.FontName, d.FontName);
}

struct EffectCase {
    const char* text;
    std::vector<int> members;
};

// The row "a,,3 ,$A, 4," shows the blank rule: "3 " ends in a blank and is dropped, " 4" only
// begins with one and counts, and $A is read as 10.
TEST(ParseEffectList, FollowsTheTrailingCommaRule) {
    const EffectCase cases[] = {
        {"5,6,7,", {5, 6, 7}},             // each number followed by a comma
        {"5,6", {5}},                       // the number after the last comma does not count
        {"", {}},                           // empty text
        {"7", {}},                          // no comma at all
        {"0,151,152,-1,", {0, 151}},        // only 0..151
        {"a,,3 ,$A, 4,", {10, 4}},          // text, empty tokens and trailing blanks are skipped
        {"5,5,5,", {5}},                    // repeats are one member
        {"99999999999999,2,", {2}},         // an enormous number is skipped, not wrapped
    };
    for (const auto& c : cases) {
        StyleSet expected;
        for (int m : c.members) expected.set(static_cast<size_t>(m));
        EXPECT_EQ(ParseEffectList(c.text), expected) << c.text;
    }
    // The same 105 is expected by the load table's row for a missing useeffects, so a change to
    // the default list has to update both.
    EXPECT_EQ(ParseEffectList(kDefaultUseEffects).count(), 105u);
}

class WriteBackTest : public SettingsFileTest {
protected:
    // The base SetUp must run first: it replaces state_ as a whole and would erase the path set
    // here.
    void SetUp() override {
        SettingsFileTest::SetUp();
        state_.startup.settingsPath = dir_.file("saver.002");
    }
    // As a fixture member the folder is constructed before SetUp runs, so its path can be used
    // there.
    testing::TempFolder dir_{"velmor-writeback"};
};

TEST_F(WriteBackTest, AddsMissingKeysAndKeepsTheRest) {
    // The file leaves out MouseMove, AutoRotate and the Caption section, so finding them
    // afterwards proves the write added them.
    ASSERT_TRUE(WriteWholeFile(state_.startup.settingsPath,
                               "[Set]\r\nAuthor=Razud Adeda\r\nImageInterval=5\r\n[Pictures]\r\na.jpg=\r\n"));
    state_.settingsFile.Open(state_.startup.settingsPath);
    ReadSettingsFromFile(state_.settingsFile, state_.startup.builderFolder, state_.setting);
    // Changed only after the read, which would put the file's 5 back. 7 is neither that 5 nor the
    // default 3, so it can only come from the record.
    state_.setting.ImageInterval = 7;
    state_.setting.Author = "changed in memory";  // Author is never written back
    WriteBackSettings(state_.settingsFile, state_.setting, state_.startup.settingsPath);

    // A second store reads the path again, so the checks see what reached the disk and not what
    // state_.settingsFile holds in memory.
    IniStore back;
    back.Open(state_.startup.settingsPath);
    // The fallback "missing" tells an absent key from a written "0".
    EXPECT_EQ(back.ReadString("Set", "MouseMove", "missing"), "0");
    EXPECT_EQ(back.ReadString("Set", "Author", ""), "Razud Adeda");
    EXPECT_EQ(back.ReadString("Set", "ImageInterval", ""), "7");
    EXPECT_EQ(back.ReadString("Caption", "FontColor", ""), "16777215");
    EXPECT_EQ(back.ReadString("Set", "AutoRotate", ""), "1");
    EXPECT_EQ(back.ReadString("Caption", "CaptionSource", ""), "0");
    EXPECT_EQ(back.Keys("Pictures"), std::vector<std::string>{"a.jpg"});
    EXPECT_FALSE(back.KeyExists("Set", "useeffects"));      // the effect list is not written
    EXPECT_FALSE(back.KeyExists("Set", "Build_UseBanner"));  // builder keys the dialog cannot change
    EXPECT_TRUE(back.KeyExists("Set", "Build_ReadmeText"));
}

TEST_F(WriteBackTest, AnUnwritableFileIsSilentAndTheRecordKeepsItsValues) {
    // The parent folder does not exist, so the file cannot be created there.
    state_.startup.settingsPath = dir_.file("no-such-folder/saver.002");
    state_.setting.ImageInterval = 9;
    WriteBackSettings(state_.settingsFile, state_.setting, state_.startup.settingsPath);
    EXPECT_EQ(state_.setting.ImageInterval, 9);
    // The store was never loaded in this test, so the 9 was put there by WriteBackSettings: the
    // value stays readable in memory even though the file could not be written.
    EXPECT_EQ(state_.settingsFile.ReadInteger("Set", "ImageInterval", 0), 9);
    EXPECT_FALSE(FileExists(state_.startup.settingsPath));
}

}  // namespace
}  // namespace velmor
