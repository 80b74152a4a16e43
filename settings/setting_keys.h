// Every section and key of the settings file that the runtime reads, with its type, default, range
// and meaning: the one definition that the settings load reads the record by, that the package check
// takes its ranges and its known names from, and that the settings reference (`velmor-pack keys`,
// docs/settings.md) is printed from, so none of them can drift from the others.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/ini_store.h"
#include "settings/saver_setting.h"

namespace velmor {

// The record's field a key is read into; none for keys read elsewhere ("useeffects").
using SettingField = std::variant<std::monostate, bool SaverSettings::*, int32_t SaverSettings::*,
                                  uint8_t SaverSettings::*, std::string SaverSettings::*>;

enum class SettingType { Boolean, Integer, Byte, Colour, Text, StyleList };

// What the value does in this program.
enum class SettingEffect {
    Used,      // the show, the settings dialog or the preview acts on it
    Carried,   // read, kept and written back by the settings dialog; no other effect
    NoEffect,  // read and kept; no effect
};

// The values the show acts on; a value outside them does what `outside` says. Unranged when
// outside is null.
struct SettingLimits {
    int32_t min = 0;
    int32_t max = 0;
    const char* outside = nullptr;
};

struct SettingKey {
    const char* section;
    const char* key;
    SettingField field;
    SettingType type;
    int32_t intDefault;        // numbers, colours and booleans (0 or 1)
    const char* textDefault;   // text keys; null: the builder folder + "background\"
    SettingEffect effect;
    bool writtenBack;          // the settings dialog's OK writes it
    const char* meaning;
    SettingLimits range;
};

// Every key, in the record's order, "useeffects" after the speed it goes with.
const std::vector<SettingKey>& SettingKeys();

struct SettingSection {
    const char* name;
    const char* content;
    bool keysAreNames;  // its keys are list entries, picture names or stored items, not fixed names
};
// Every section the runtime reads ("Set" is also read as "set": section names match in any case).
const std::vector<SettingSection>& SettingSections();

// A section or key of the settings file that the runtime does not read, with the known name nearest
// to it (a slip of one or two letters), when one is.
struct UnknownSettingName {
    std::string section;
    std::string key;      // empty for a whole section
    int keyCount = 0;     // for a section: the keys it holds
    std::string nearest;  // "ImageInterval", "[Caption] FontName" for a key of another section, "[Pictures]"
};
// Every section the runtime does not read, and every key of "Set" and "Caption" that is not in the
// table; keys that are carried without effect are known.
std::vector<UnknownSettingName> FindUnknownSettingNames(const IniStore& ini);

// The default as the reference writes it: "1"/"0" for booleans, the number, or the quoted text.
std::string SettingDefaultText(const SettingKey& key);
// The default as the settings file would hold it: the number, or the text without quotes (empty
// where the runtime works the default out itself).
std::string SettingDefaultValue(const SettingKey& key);

// The settings reference in Markdown: sections, then every key with its type, default, range and
// meaning, and a commented example settings file.
std::string SettingsReference();

// A short commented settings file that shows a new author the sections and the keys most shows set.
extern const char* const kExampleSettings;

}  // namespace velmor
