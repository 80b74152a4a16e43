/*
 * Moves a user's own choices between the registry and the settings record. One table drives both
 * directions: each row ties a value name to a field, and two visitors convert between the stored
 * 32-bit number and the field's type. Reading lays the stored values over what the record already
 * holds, so it has to run after the settings file is read. The overloads taking the start-up state
 * add the package condition and work out the key; the others do the work.
 */
#include "settings/user_overrides.h"

#include <variant>

#include "core/startup_state.h"
#include "core/text.h"

namespace velmor {
namespace {

// The type of the field pointer picks the conversion, and InvertedBool is the only kind the
// visitors test. Changing a row from Integer to LowByte therefore alters nothing unless its field
// changes type too.
enum class Kind { Bool, Integer, LowByte, InvertedBool };
constexpr int kAllVariants = -1;

using OverridePtr = std::variant<bool SaverSettings::*, int32_t SaverSettings::*, uint8_t SaverSettings::*>;

struct OverrideDef {
    const char* name;
    OverridePtr field;
    Kind kind;
    int group;  // kAllVariants, or the SaverVariant (0 image, 1 flash, 2 video, 3 web)
    // False for rows that are read but not saved. "PlayMusic" has two rows on the same field, for
    // groups 0 and 3, and only the first is written.
    bool written;
};

// In reading order; "CaptionForceHide" holds the opposite of ForceHide (1 means captions shown).
const OverrideDef kOverrides[] = {
    {"MouseMoveExit", &SaverSettings::MouseMove, Kind::Bool, kAllVariants, true},
    {"MousePressExit", &SaverSettings::MousePress, Kind::Bool, kAllVariants, true},
    {"KeyboardPressExit", &SaverSettings::KeyboardPress, Kind::Bool, kAllVariants, true},
    {"ShowCursor", &SaverSettings::ShowCursor, Kind::Bool, kAllVariants, true},
    {"OnlyEscKeyExit", &SaverSettings::OnlyEscKeyExit, Kind::Bool, kAllVariants, true},
    {"BackgroundColor", &SaverSettings::BackgroundColor, Kind::Integer, 0, true},
    {"ImageInterval", &SaverSettings::ImageInterval, Kind::Integer, 0, true},
    {"ImageSize", &SaverSettings::ImageSize, Kind::LowByte, 0, true},
    {"ImageSequence", &SaverSettings::ImageSequence, Kind::LowByte, 0, true},
    {"EffectSpeed2", &SaverSettings::EffectSpeed2, Kind::Integer, 0, true},
    {"PlayMusic", &SaverSettings::PlayMusic, Kind::Bool, 0, true},
    {"CaptionForceHide", &SaverSettings::ForceHide, Kind::InvertedBool, 0, true},
    {"AutoRotate", &SaverSettings::AutoRotate, Kind::Bool, 0, true},
    {"CaptionSource", &SaverSettings::CaptionSource, Kind::LowByte, 0, true},
    {"MonitorMode", &SaverSettings::MonitorMode, Kind::LowByte, 0, true},
    {"MonitorShape", &SaverSettings::MonitorShape, Kind::Bool, 0, true},
    {"FlashSequence", &SaverSettings::FlashSequence, Kind::LowByte, 1, false},
    {"FlashSize", &SaverSettings::FlashSize, Kind::Integer, 1, false},
    {"FlashQuality", &SaverSettings::FlashQuality, Kind::Integer, 1, false},
    {"FlashColor", &SaverSettings::FlashColor, Kind::Integer, 1, false},
    {"FlashDownloadTime", &SaverSettings::FlashDownloadTime, Kind::Integer, 1, false},
    {"FlashMute", &SaverSettings::FlashMute, Kind::Bool, 1, false},
    {"VideoSequence", &SaverSettings::VideoSequence, Kind::LowByte, 2, false},
    {"VideoSize", &SaverSettings::VideoSize, Kind::Integer, 2, false},
    {"VideoMute", &SaverSettings::VideoMute, Kind::Bool, 2, false},
    {"VideoDownloadTime", &SaverSettings::VideoDownloadTime, Kind::Integer, 2, false},
    {"VideoShowStatus", &SaverSettings::VideoShowStatus, Kind::Bool, 2, false},
    {"WebSequence", &SaverSettings::WebSequence, Kind::LowByte, 3, false},
    {"WebInterval", &SaverSettings::WebInterval, Kind::Integer, 3, false},
    {"WebOffline", &SaverSettings::WebOffline, Kind::Bool, 3, false},
    {"WebHideScrollBar", &SaverSettings::WebHideScrollBar, Kind::Bool, 3, false},
    {"WebFlatBorder", &SaverSettings::WebFlatBorder, Kind::Bool, 3, false},
    {"WebStopPopup", &SaverSettings::WebStopPopup, Kind::Bool, 3, false},
    {"WebShowStatus", &SaverSettings::WebShowStatus, Kind::Bool, 3, false},
    {"WebLastPage", &SaverSettings::WebLastPage, Kind::Bool, 3, false},
    {"PlayMusic", &SaverSettings::PlayMusic, Kind::Bool, 3, false},
};

// Writes one registry number into the field a row points to; std::visit chooses the overload by
// the field's type.
struct StoreValue {
    SaverSettings& s;
    Kind kind;
    uint32_t raw;
    // Any nonzero number counts as true. For the inverted kind a stored 0 sets the field, so
    // "CaptionForceHide" = 0 turns ForceHide on.
    void operator()(bool SaverSettings::*f) const { s.*f = (kind == Kind::InvertedBool) ? raw == 0 : raw != 0; }
    // The bits are taken over as signed, so 0xFFFFFFFF becomes -1.
    void operator()(int32_t SaverSettings::*f) const { s.*f = static_cast<int32_t>(raw); }
    // Higher bits are dropped without a report: 0x102 is stored as 2.
    void operator()(uint8_t SaverSettings::*f) const { s.*f = static_cast<uint8_t>(raw & 0xFF); }
};

// The reverse of StoreValue, and the two must stay in step: ForceHide = true is written as 0,
// which reads back as true, and -1 goes out as 0xFFFFFFFF.
struct LoadValue {
    const SaverSettings& s;
    Kind kind;
    uint32_t operator()(bool SaverSettings::*f) const {
        bool v = s.*f;
        return (kind == Kind::InvertedBool ? !v : v) ? 1u : 0u;
    }
    uint32_t operator()(int32_t SaverSettings::*f) const { return static_cast<uint32_t>(s.*f); }
    uint32_t operator()(uint8_t SaverSettings::*f) const { return s.*f; }
};

}  // namespace

// Keeps the extension, unlike the key FindBuilderFolder forms from the saver name:
// C:\Shows\Sea.scr gives a key ending in Sea.scr. The folder plays no part, so copies with the
// same file name in different folders share one set of choices.
std::string UserOverridesKey(const std::string& programPath) {
    return "Software\\Tolvenmark\\" + ExtractFileName(programPath);
}

// The monitors a user keeps black: a list, so a text value beside the numbers, read on its own (a
// value of another type in the numbers' reading order does not end its reading).
const char* const kMonitorsBlackValue = "MonitorsBlack";

void ApplyUserOverrides(RegistryStore& registry, const std::string& key, uint8_t saverVariant, SaverSettings& setting) {
    if (!registry.KeyExists(key)) return;
    // An Ok read replaces the file's list even when the text is empty; any other result leaves
    // that list alone and the numbers are still read.
    if (saverVariant == 0) {
        std::string black;
        if (registry.ReadText(key, kMonitorsBlackValue, black) == RegistryRead::Ok) setting.MonitorsBlack = black;
    }
    for (const auto& def : kOverrides) {
        // Tested before the read, so a value of the wrong type under another variant's row cannot
        // end the loop. Variant 3 reads the five common rows, then the web rows and the second
        // "PlayMusic".
        if (def.group != kAllVariants && def.group != saverVariant) continue;
        uint32_t raw = 0;
        RegistryRead r = registry.ReadDword(key, def.name, raw);
        // An absent value keeps what the settings file gave, and reading goes on.
        if (r == RegistryRead::Missing) continue;
        // Rows already applied stay applied. If "ImageSize" fails for variant 0, the user's
        // "ImageInterval" holds, while "ImageSequence" and the rows after it keep the file's
        // values.
        if (r == RegistryRead::Failed) return;  // a value of another type ends the reading here
        std::visit(StoreValue{setting, def.kind, raw}, def.field);
    }
}

// Takes no variant, so the common rows and the image rows are written whatever kind of show is
// running.
bool SaveUserOverrides(RegistryStore& registry, const std::string& key, const SaverSettings& setting) {
    if (!registry.CreateKey(key)) return false;
    bool ok = true;
    for (const auto& def : kOverrides) {
        if (!def.written) continue;
        // A failed write is remembered but does not stop the rest, so false can mean that the key
        // holds a mix of new and old values.
        if (!registry.WriteDword(key, def.name, std::visit(LoadValue{setting, def.kind}, def.field))) ok = false;
    }
    // Written even when the list is empty, so that clearing it also replaces the text stored
    // before.
    if (!registry.WriteText(key, kMonitorsBlackValue, setting.MonitorsBlack)) ok = false;
    return ok;
}

void ApplyUserOverrides(RegistryStore& registry, const StartupState& st, SaverSettings& setting) {
    if (!st.packageFound) return;
    ApplyUserOverrides(registry, UserOverridesKey(st.programPath), st.saverVariant, setting);
}

bool SaveUserOverrides(RegistryStore& registry, const StartupState& st, const SaverSettings& setting) {
    // Without a package there is nothing to store, which counts as success; no key is created.
    if (!st.packageFound) return true;
    return SaveUserOverrides(registry, UserOverridesKey(st.programPath), setting);
}

}  // namespace velmor
