/*
 * Runs LoadSettings on real files in a temporary folder, with the registry in memory and the
 * shell's answers in a table. A test writes a .002 file, or leaves it out, sets
 * startup.programPath, loads, and then checks the record in state_.setting and the paths in
 * state_.startup. The program path has to be set before the load, because the saver's name is
 * worked out from it and, without a package, the settings file too. The parsed file stays in
 * state_.settingsFile, from which a later write-back starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/startup_state.h"
#include "core/text.h"
#include "settings/saver_state.h"
#include "settings/saver_setting.h"
#include "settings/settings_load.h"
#include "tests/support/cyrillic_code_page.h"
#include "tests/support/memory_registry.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

using testing::CyrillicCodePage;
using testing::MemoryRegistry;

class ShortNameHost : public SettingsHost {
public:
    // A pointer, so a test can switch the code page before it loads; the object it points to has
    // to outlive the host.
    const AnsiCodePage* codePage = &Windows1252CodePage();
    const AnsiCodePage& SystemAnsiCodePage() override { return *codePage; }
    std::map<std::string, std::string> displayNames;
    // A path without an entry comes back unchanged, so the saver's name is then cut from the
    // program path itself.
    std::string ShellDisplayName(const std::string& path) override {
        auto it = displayNames.find(path);
        return it == displayNames.end() ? path : it->second;
    }
    // No folder exists here, so with nothing in the registry the search for the builder ends at
    // kBuilderStandardFolder.
    bool FolderExists(const std::string&) override { return false; }
};

// A program folder of its own per test, and a fresh screensaver for the load to fill.
class SettingsLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.folder();
        state_ = SaverState();
    }
    SaverState state_;
    testing::TempFolder dir_{"velmor-load"};
    std::string folder_;
    MemoryRegistry registry_;
    ShortNameHost host_;
};

TEST_F(SettingsLoadTest, MissingFileGivesDefaultsAndTheStartupPaths) {
    state_.startup.programPath = folder_ + "saver.scr";
    LoadSettings(state_, registry_, host_);
    const StartupState& st = state_.startup;
    EXPECT_EQ(st.programFolder, folder_);
    EXPECT_EQ(st.saverName, "saver");
    EXPECT_EQ(st.settingsPath, folder_ + "saver.002");
    EXPECT_EQ(st.builderFolder, kBuilderStandardFolder);
    EXPECT_EQ(state_.setting.TempImageFile, folder_ + "tempimagefile");
    EXPECT_EQ(state_.setting.Back_Image_Path, std::string(kBuilderStandardFolder) + "background\\");
    EXPECT_EQ(state_.setting.ImageInterval, 3);
    EXPECT_TRUE(state_.setting.PictureList.empty());
}

TEST_F(SettingsLoadTest, ShortProgramNameReadsTheLongNamesSettingsFile) {
    // The three bytes before [set] are the UTF-8 byte order mark and must not become part of the
    // section's name. ImageSequence=0 keeps the file's order, so b.jpg stays ahead of a.jpg, and
    // the entry with 0 is left out of the list.
    ASSERT_TRUE(WriteWholeFile(folder_ + "Razud Adeda.002",
                               "\xEF\xBB\xBF[set]\r\nScrName=Razud Adeda\r\nImageSequence=0\r\n"
                               "[Pictures]\r\nb.jpg=1\r\na.jpg=1\r\nskipped.jpg=0\r\n"));
    // No file goes by the short name, so the load finds its settings only if it asks for the long
    // name before it builds the path.
    state_.startup.programPath = folder_ + "RADOVE~1.SCR";
    host_.displayNames[state_.startup.programPath] = "Razud Adeda.scr";
    LoadSettings(state_, registry_, host_);
    EXPECT_EQ(state_.startup.saverName, "Razud Adeda");
    EXPECT_EQ(state_.setting.ScrName, "Razud Adeda");
    EXPECT_EQ(state_.setting.PictureList, (std::vector<std::string>{"b.jpg", "a.jpg"}));
}

// The pictures' own styles and display times are read with the lists, so the show finds them in the
// record at each change instead of searching the file again.
TEST_F(SettingsLoadTest, PicturesOwnSectionsAreReadWithTheLists) {
    ASSERT_TRUE(WriteWholeFile(folder_ + "saver.002",
                               "[effects]\r\nsea.jpg=5,6\r\nSKY.JPG=7,\r\nsea.jpg=9,\r\n"
                               "[intervals]\r\nsea.jpg=12\r\nsky.jpg=soon\r\nhill.jpg=$10\r\n"));
    state_.startup.programPath = folder_ + "saver.scr";
    LoadSettings(state_, registry_, host_);
    const SaverSettings& s = state_.setting;
    struct Case {
        const char* key;
        const char* effects;  // the styles the picture's own list gives; nullptr: it has none
        std::optional<std::optional<int32_t>> interval;  // outer empty: no entry; inner empty: no number
        const char* story;
    };
    // The dollar sign marks hexadecimal, so $10 is 16 and not 10.
    const Case cases[] = {
        {"sea.jpg", "5,", std::optional<int32_t>(12), "the 6 has no comma after it; the first of two lines counts"},
        {"Sky.jpg", "7,", std::optional<int32_t>(), "keys match without regard to case; a word is no interval"},
        {"hill.jpg", nullptr, std::optional<int32_t>(16), "an interval without a style list; hexadecimal"},
        {"moon.jpg", nullptr, std::nullopt, "a picture without entries"},
    };
    for (const Case& c : cases) {
        const StyleSet* effects = FindPictureEffects(s, c.key);
        ASSERT_EQ(effects != nullptr, c.effects != nullptr) << c.story;
        if (effects != nullptr) {
            EXPECT_EQ(*effects, ParseEffectList(c.effects)) << c.story;
        }
        const std::optional<int32_t>* interval = FindPictureInterval(s, c.key);
        // This check has to come first, because *c.interval is valid only when the outer optional
        // holds something. For Sky.jpg both inner values are empty and compare equal, which tells
        // an entry without a number from a missing one.
        ASSERT_EQ(interval != nullptr, c.interval.has_value()) << c.story;
        if (interval != nullptr) {
            EXPECT_EQ(*interval, *c.interval) << c.story;
        }
    }
}

// An author's file written by a tool without Unicode is in the system's ANSI code page: its names
// read as what they say, and OK in the dialog writes the file back in that code page.
TEST_F(SettingsLoadTest, AnAnsiFileReadsInTheSystemsCodePageAndIsWrittenBackInIt) {
    // Static because host_ keeps its address and, as a fixture member, outlives the test body.
    static const CyrillicCodePage cyrillic;
    const std::string file = "[Set]\r\nScrName=\xCC\xEE\xF1\xEA\xE2\xE0\r\n[Pictures]\r\n\xCA\xF0\xE5\xEC\xEB\xFC.jpg=1\r\n";
    const std::string moscow = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";           // Moskva
    const std::string kremlin = "\xD0\x9A\xD1\x80\xD0\xB5\xD0\xBC\xD0\xBB\xD1\x8C.jpg";     // Kreml'.jpg
    ASSERT_TRUE(WriteWholeFile(folder_ + "saver.002", file));
    state_.startup.programPath = folder_ + "saver.scr";
    host_.codePage = &cyrillic;
    LoadSettings(state_, registry_, host_);
    EXPECT_EQ(state_.setting.ScrName, moscow);
    EXPECT_EQ(state_.setting.PictureList, std::vector<std::string>{kremlin});

    // The host is not passed here, so the code page has to come from what the load left in state_.
    ASSERT_TRUE(WriteBackSettings(state_.settingsFile, state_.setting, state_.startup.settingsPath));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(folder_ + "saver.002", saved));
    EXPECT_NE(saved.find("ScrName=\xCC\xEE\xF1\xEA\xE2\xE0\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Pictures]\r\n\xCA\xF0\xE5\xEC\xEB\xFC.jpg=1\r\n"), std::string::npos);
}

TEST_F(SettingsLoadTest, IntelligentRandomShufflesOnceAtLoad) {
    std::string file = "[Set]\nImageSequence=2\n[Pictures]\n";
    for (int i = 0; i < 40; ++i) file += "p" + std::to_string(i) + ".jpg=1\n";
    ASSERT_TRUE(WriteWholeFile(folder_ + "saver.002", file));
    state_.startup.programPath = folder_ + "saver.scr";
    LoadSettings(state_, registry_, host_);
    auto list = state_.setting.PictureList;
    ASSERT_EQ(list.size(), 40u);
    // Both lists are sorted as text, where p10.jpg comes before p2.jpg, so the expected names
    // can't stay in number order.
    auto sorted = list;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) expected.push_back("p" + std::to_string(i) + ".jpg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);       // the same entries
    EXPECT_NE(list[0] + list[1] + list[2], "p0.jpgp1.jpgp2.jpg");  // in another order (1 in 59280 to fail)
}

TEST_F(SettingsLoadTest, RegistryValuesCountOnlyWithAPackage) {
    ASSERT_TRUE(WriteWholeFile(folder_ + "saver.002", "[Set]\nImageInterval=5\n"));
    state_.startup.programPath = folder_ + "saver.scr";
    // The key carries the file name with its extension. packageFound is not set yet, so the load
    // must pass this value over and keep the file's 5.
    registry_.SetDword("Software\\Tolvenmark\\saver.scr", "ImageInterval", 10);
    LoadSettings(state_, registry_, host_);
    EXPECT_EQ(state_.setting.ImageInterval, 5);

    // A fresh store keeps the first load's entries out of the second.
    state_.settingsFile = IniStore();
    state_.startup.packageFound = true;
    state_.startup.settingsPath = folder_ + "saver.002";  // the locator sets it for a package
    LoadSettings(state_, registry_, host_);
    EXPECT_EQ(state_.setting.ImageInterval, 10);
}

TEST_F(SettingsLoadTest, ALoadWithoutOkLeavesTheFileByteForByte) {
    // The mixed line endings, the comment and the line without an equals sign would show it if the
    // load wrote the file out in a tidied form.
    const std::string original = "; author\r\n[set]\nMouseMove = 1\r\nstray\n[Caption]\r\nPosition=9\r\n";
    ASSERT_TRUE(WriteWholeFile(folder_ + "saver.002", original));
    state_.startup.programPath = folder_ + "saver.scr";
    LoadSettings(state_, registry_, host_);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(folder_ + "saver.002", after));
    EXPECT_EQ(after, original);
    // The 9 is not taken over into the record, while the file keeps it.
    EXPECT_EQ(state_.setting.Position, 0);
    EXPECT_FALSE(state_.setting.MouseMove);  // "MouseMove " is another key
}

}  // namespace
}  // namespace velmor
