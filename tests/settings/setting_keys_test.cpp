// The settings keys' table is what the settings load reads the record by: a default in the table
// that differs from the record's own, or a key read into the wrong field, changes what the runtime
// does with a file that leaves the key out or sets it.
#include <gtest/gtest.h>

#include <variant>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "settings/saver_state.h"
#include "settings/saver_setting.h"
#include "settings/setting_keys.h"

namespace velmor {
namespace {

class SettingKeysTest : public ::testing::Test {
protected:
    // A fresh screensaver: a table of cases starts each case from here.
    void SetUp() override { state_ = SaverState(); }
    SaverState state_;
};

// A value no default has, of the field's kind: a number for numbers, text for text.
struct Distinct {
    const SaverSettings& loaded;
    const SaverSettings& fresh;
    // True when the field holds what the file said and the record's default is something else.
    bool operator()(bool SaverSettings::*f) const { return loaded.*f != fresh.*f; }
    bool operator()(int32_t SaverSettings::*f) const { return loaded.*f == 77; }
    bool operator()(uint8_t SaverSettings::*f) const { return loaded.*f == 77; }
    bool operator()(std::string SaverSettings::*f) const { return loaded.*f == "written"; }
    bool operator()(std::monostate) const { return true; }
};

struct SameAsRecord {
    const SaverSettings& loaded;
    const SaverSettings& fresh;
    template <typename T>
    bool operator()(T SaverSettings::*f) const { return loaded.*f == fresh.*f; }
    bool operator()(std::monostate) const { return true; }
};

TEST_F(SettingKeysTest, AnEmptyFileGivesTheRecordsDefaults) {
    state_.settingsFile.LoadFromText("");
    ReadSettingsFromFile(state_.settingsFile, state_.startup.builderFolder, state_.setting);
    const SaverSettings fresh;
    for (const SettingKey& k : SettingKeys()) {
        if (std::string(k.key) == "Back_Image_Path") continue;  // the builder folder's, set by the load
        EXPECT_TRUE(std::visit(SameAsRecord{state_.setting, fresh}, k.field)) << k.key;
    }
}

TEST_F(SettingKeysTest, EachKeyIsReadIntoItsOwnField) {
    const SaverSettings fresh;
    for (const SettingKey& k : SettingKeys()) {
        SetUp();
        const bool flag = k.type == SettingType::Boolean;
        const std::string value = k.type == SettingType::Text ? "written" : flag ? (k.intDefault ? "0" : "1") : "77";
        state_.settingsFile.LoadFromText("[" + std::string(k.section) + "]\n" + k.key + "=" + value + "\n");
        ReadSettingsFromFile(state_.settingsFile, state_.startup.builderFolder, state_.setting);
        // Position 77 and CaptionSource 77 are outside their ranges and read as 0.
        if (k.range.outside && (77 < k.range.min || 77 > k.range.max) && !flag) continue;
        EXPECT_TRUE(std::visit(Distinct{state_.setting, fresh}, k.field)) << k.key;
    }
}

// Every ranged key's range lies around its default: a default outside its own range would make
// the check report the author's untouched value.
TEST_F(SettingKeysTest, DefaultsLieInsideTheirRanges) {
    for (const SettingKey& k : SettingKeys())
        if (k.range.outside) {
            EXPECT_TRUE(k.intDefault >= k.range.min && k.intDefault <= k.range.max) << k.key;
        }
}

// What an author misspells is named with the key that was meant; a key of the other section is
// named with its section.
TEST_F(SettingKeysTest, UnknownNamesComeWithTheNearestKnownOne) {
    const struct {
        const char* file;
        const char* section;
        const char* key;
        const char* nearest;
    } cases[] = {
        {"[Set]\nImageIntervall=3\n", "Set", "ImageIntervall", "ImageInterval"},      // a letter added
        {"[Set]\nPlayMusik=1\n", "Set", "PlayMusik", "PlayMusic"},                    // a letter changed
        {"[set]\nimagintervall=3\n", "set", "imagintervall", "ImageInterval"},        // any case, two slips
        {"[Caption]\nPositoin=3\n", "Caption", "Positoin", "Position"},               // two letters swapped
        {"[Set]\nFontSize=12\n", "Set", "FontSize", "[Caption] FontSize"},            // the other section's key
        {"[Set]\nZebra=1\n", "Set", "Zebra", ""},                                     // nothing near
        {"[Picture]\na.jpg=1\n", "Picture", "", "[Pictures]"},                         // a section
        {"[Caption]\nX2=1\n", "Caption", "X2", "X"},                                   // a short key
    };
    for (const auto& c : cases) {
        IniStore ini;
        ini.LoadFromText(c.file);
        const std::vector<UnknownSettingName> found = FindUnknownSettingNames(ini);
        ASSERT_EQ(found.size(), 1u) << c.file;
        EXPECT_EQ(found[0].section, c.section) << c.file;
        EXPECT_EQ(found[0].key, c.key) << c.file;
        EXPECT_EQ(found[0].nearest, c.nearest) << c.file;
    }
}

}  // namespace
}  // namespace velmor
