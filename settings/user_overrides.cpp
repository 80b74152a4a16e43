#include "settings/user_overrides.h"

#include <variant>

#include "core/startup_state.h"
#include "core/text.h"

namespace velmor {
namespace {

enum class Kind { Bool, Integer, LowByte, InvertedBool };
constexpr int kAllVariants = -1;

using OverridePtr = std::variant<bool TSaverSetting::*, int32_t TSaverSetting::*, uint8_t TSaverSetting::*>;

struct OverrideDef {
    const char* name;
    OverridePtr field;
    Kind kind;
    int group;  // kAllVariants, or the SaverVariant (0 image, 1 flash, 2 video, 3 web)
    bool written;
};

// In reading order; "CaptionForceHide" holds the opposite of ForceHide (1 means captions shown).
const OverrideDef kOverrides[] = {
    {"MouseMoveExit", &TSaverSetting::MouseMove, Kind::Bool, kAllVariants, true},
    {"MousePressExit", &TSaverSetting::MousePress, Kind::Bool, kAllVariants, true},
    {"KeyboardPressExit", &TSaverSetting::KeyboardPress, Kind::Bool, kAllVariants, true},
    {"ShowCursor", &TSaverSetting::ShowCursor, Kind::Bool, kAllVariants, true},
    {"OnlyEscKeyExit", &TSaverSetting::OnlyEscKeyExit, Kind::Bool, kAllVariants, true},
    {"BackgroundColor", &TSaverSetting::BackgroundColor, Kind::Integer, 0, true},
    {"ImageInterval", &TSaverSetting::ImageInterval, Kind::Integer, 0, true},
    {"ImageSize", &TSaverSetting::ImageSize, Kind::LowByte, 0, true},
    {"ImageSequence", &TSaverSetting::ImageSequence, Kind::LowByte, 0, true},
    {"EffectSpeed2", &TSaverSetting::EffectSpeed2, Kind::Integer, 0, true},
    {"PlayMusic", &TSaverSetting::PlayMusic, Kind::Bool, 0, true},
    {"CaptionForceHide", &TSaverSetting::ForceHide, Kind::InvertedBool, 0, true},
    {"AutoRotate", &TSaverSetting::AutoRotate, Kind::Bool, 0, true},
    {"CaptionSource", &TSaverSetting::CaptionSource, Kind::LowByte, 0, true},
    {"MonitorMode", &TSaverSetting::MonitorMode, Kind::LowByte, 0, true},
    {"MonitorShape", &TSaverSetting::MonitorShape, Kind::Bool, 0, true},
    {"FlashSequence", &TSaverSetting::FlashSequence, Kind::LowByte, 1, false},
    {"FlashSize", &TSaverSetting::FlashSize, Kind::Integer, 1, false},
    {"FlashQuality", &TSaverSetting::FlashQuality, Kind::Integer, 1, false},
    {"FlashColor", &TSaverSetting::FlashColor, Kind::Integer, 1, false},
    {"FlashDownloadTime", &TSaverSetting::FlashDownloadTime, Kind::Integer, 1, false},
    {"FlashMute", &TSaverSetting::FlashMute, Kind::Bool, 1, false},
    {"VideoSequence", &TSaverSetting::VideoSequence, Kind::LowByte, 2, false},
    {"VideoSize", &TSaverSetting::VideoSize, Kind::Integer, 2, false},
    {"VideoMute", &TSaverSetting::VideoMute, Kind::Bool, 2, false},
    {"VideoDownloadTime", &TSaverSetting::VideoDownloadTime, Kind::Integer, 2, false},
    {"VideoShowStatus", &TSaverSetting::VideoShowStatus, Kind::Bool, 2, false},
    {"WebSequence", &TSaverSetting::WebSequence, Kind::LowByte, 3, false},
    {"WebInterval", &TSaverSetting::WebInterval, Kind::Integer, 3, false},
    {"WebOffline", &TSaverSetting::WebOffline, Kind::Bool, 3, false},
    {"WebHideScrollBar", &TSaverSetting::WebHideScrollBar, Kind::Bool, 3, false},
    {"WebFlatBorder", &TSaverSetting::WebFlatBorder, Kind::Bool, 3, false},
    {"WebStopPopup", &TSaverSetting::WebStopPopup, Kind::Bool, 3, false},
    {"WebShowStatus", &TSaverSetting::WebShowStatus, Kind::Bool, 3, false},
    {"WebLastPage", &TSaverSetting::WebLastPage, Kind::Bool, 3, false},
    {"PlayMusic", &TSaverSetting::PlayMusic, Kind::Bool, 3, false},
};

struct StoreValue {
    TSaverSetting& s;
    Kind kind;
    uint32_t raw;
    void operator()(bool TSaverSetting::*f) const { s.*f = (kind == Kind::InvertedBool) ? raw == 0 : raw != 0; }
    void operator()(int32_t TSaverSetting::*f) const { s.*f = static_cast<int32_t>(raw); }
    void operator()(uint8_t TSaverSetting::*f) const { s.*f = static_cast<uint8_t>(raw & 0xFF); }
};

struct LoadValue {
    const TSaverSetting& s;
    Kind kind;
    uint32_t operator()(bool TSaverSetting::*f) const {
        bool v = s.*f;
        return (kind == Kind::InvertedBool ? !v : v) ? 1u : 0u;
    }
    uint32_t operator()(int32_t TSaverSetting::*f) const { return static_cast<uint32_t>(s.*f); }
    uint32_t operator()(uint8_t TSaverSetting::*f) const { return s.*f; }
};

}  // namespace

std::string UserOverridesKey(const std::string& programPath) {
    return "Software\\Tolvenmark\\" + ExtractFileName(programPath);
}

void ApplyUserOverrides(RegistryStore& registry, const std::string& key, uint8_t saverVariant, TSaverSetting& setting) {
    if (!registry.KeyExists(key)) return;
    for (const auto& def : kOverrides) {
        if (def.group != kAllVariants && def.group != saverVariant) continue;
        uint32_t raw = 0;
        RegistryRead r = registry.ReadDword(key, def.name, raw);
        if (r == RegistryRead::Missing) continue;
        if (r == RegistryRead::Failed) return;  // a value of another type ends the reading here
        std::visit(StoreValue{setting, def.kind, raw}, def.field);
    }
}

bool SaveUserOverrides(RegistryStore& registry, const std::string& key, const TSaverSetting& setting) {
    if (!registry.CreateKey(key)) return false;
    bool ok = true;
    for (const auto& def : kOverrides) {
        if (!def.written) continue;
        if (!registry.WriteDword(key, def.name, std::visit(LoadValue{setting, def.kind}, def.field))) ok = false;
    }
    return ok;
}

void ApplyUserOverrides(RegistryStore& registry, const StartupState& st, TSaverSetting& setting) {
    if (!st.packageFound) return;
    ApplyUserOverrides(registry, UserOverridesKey(st.programPath), st.saverVariant, setting);
}

bool SaveUserOverrides(RegistryStore& registry, const StartupState& st, const TSaverSetting& setting) {
    if (!st.packageFound) return true;
    return SaveUserOverrides(registry, UserOverridesKey(st.programPath), setting);
}

}  // namespace velmor
