/*
 * Checks how a user's registry values are laid over a settings record, how they are saved and
 * which key holds them. Values are planted in a registry in memory and applied to a default
 * record, which stands in for the one read from the file. One form of the functions takes the key
 * directly; the other takes a StartupState and leaves the registry alone until packageFound is
 * set. Numbers are read in a fixed order, and one stored as text ends that reading.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/startup_state.h"
#include "settings/user_overrides.h"
#include "tests/support/memory_registry.h"

namespace velmor {
namespace {

using testing::MemoryRegistry;

// This is the key UserOverridesKey gives for C:\Savers\saver.scr. The last test plants its value
// here and applies it through that path, so the two have to agree.
const char* const kKey = "Software\\Tolvenmark\\saver.scr";

struct OverrideCase {
    std::function<void(MemoryRegistry&)> plant;
    // Selects the groups of values read beside the all group: 0 is images, 2 video and 3 web.
    uint8_t variant;
    std::function<bool(const SaverSettings&)> check;
    const char* story;
};

TEST(ApplyUserOverrides, LaysTheUsersValuesOverTheFile) {
    // The registry holds 32 bits and the field decides how many are kept: 258 is 0x102, whose low
    // byte is 2, so ImageSize becomes 2. BackgroundColor keeps all 32, so 0xFFFFFFFF becomes -1.
    const OverrideCase cases[] = {
        {[](MemoryRegistry& r) { r.SetDword(kKey, "ImageInterval", 10); }, 0,
         [](const SaverSettings& s) {
             SaverSettings d;
             d.ImageInterval = 10;
             return s.ImageInterval == 10 && s.EffectSpeed2 == d.EffectSpeed2 && s.MouseMove == d.MouseMove &&
                    s.PlayMusic == d.PlayMusic && s.ForceHide == d.ForceHide;
         },
         "only ImageInterval changes"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "CaptionForceHide", 0); }, 0,
         [](const SaverSettings& s) { return s.ForceHide; }, "CaptionForceHide 0 hides captions"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "CaptionForceHide", 1); }, 0,
         [](const SaverSettings& s) { return !s.ForceHide; }, "CaptionForceHide 1 shows them"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "ImageInterval", 10); }, 2,
         [](const SaverSettings& s) { return s.ImageInterval == 3; }, "the video variant ignores the image group"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "VideoSize", 2); r.SetDword(kKey, "MouseMoveExit", 1); }, 2,
         [](const SaverSettings& s) { return s.VideoSize == 2 && s.MouseMove; }, "video group and the all group"},
        {[](MemoryRegistry& r) {
             r.SetDword(kKey, "MouseMoveExit", 1);
             r.SetDword(kKey, "MousePressExit", 0);
             r.SetDword(kKey, "KeyboardPressExit", 0);
             r.SetText(kKey, "ShowCursor", "1");
             r.SetDword(kKey, "OnlyEscKeyExit", 1);
             r.SetDword(kKey, "ImageInterval", 10);
         },
         0,
         [](const SaverSettings& s) {
             // The three values read before ShowCursor are taken: 1, 0 and 0 give true, false and
             // false. OnlyEscKeyExit and ImageInterval come later in the reading, so they stay at
             // false and 3 although both are stored as numbers.
             return s.MouseMove && !s.MousePress && !s.KeyboardPress && !s.ShowCursor && !s.OnlyEscKeyExit &&
                    s.ImageInterval == 3;
         },
         "ShowCursor stored as text stops the reading there"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "ImageSize", 258); r.SetDword(kKey, "ImageSequence", 0x102); }, 0,
         [](const SaverSettings& s) { return s.ImageSize == 2 && s.ImageSequence == 2; }, "byte values keep 8 bits"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "BackgroundColor", 0xFFFFFFFFu); }, 0,
         [](const SaverSettings& s) { return s.BackgroundColor == -1; }, "a colour takes all 32 bits"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "PlayMusic", 0); }, 3,
         [](const SaverSettings& s) { return !s.PlayMusic; }, "the web group reads PlayMusic too"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "FlashSize", 4); }, 0,
         [](const SaverSettings& s) { return s.FlashSize == 0; }, "the image variant skips the flash group"},
        {[](MemoryRegistry&) {}, 0, [](const SaverSettings& s) { return s.ImageInterval == 3; },
         "no key: the file's values stand"},
        {[](MemoryRegistry& r) {
             // MouseMoveExit as text ends the numbers at once; MonitorsBlack is read apart from
             // them and still arrives.
             r.SetText(kKey, "MouseMoveExit", "1");
             r.SetText(kKey, "MonitorsBlack", "2, 3");
         },
         0, [](const SaverSettings& s) { return s.MonitorsBlack == "2, 3"; },
         "the black monitors are read although a number stored as text ends the numbers' reading"},
        {[](MemoryRegistry& r) { r.SetText(kKey, "MonitorsBlack", "2"); }, 2,
         [](const SaverSettings& s) { return s.MonitorsBlack.empty(); }, "the video variant has no monitors' choice"},
        {[](MemoryRegistry& r) { r.SetDword(kKey, "MonitorsBlack", 2); }, 0,
         [](const SaverSettings& s) { return s.MonitorsBlack.empty(); }, "black monitors stored as a number are passed over"},
    };
    for (const auto& c : cases) {
        MemoryRegistry reg;
        c.plant(reg);
        SaverSettings s;
        ApplyUserOverrides(reg, kKey, c.variant, s);
        EXPECT_TRUE(c.check(s)) << c.story;
    }
}

TEST(SaveUserOverrides, WritesTheDialogsValuesWhateverTheVariant) {
    MemoryRegistry reg;
    SaverSettings s;
    s.ForceHide = true;
    s.ImageInterval = 12;
    s.BackgroundColor = -1;
    s.AutoRotate = false;
    s.CaptionSource = 4;
    s.MonitorMode = 2;
    s.MonitorShape = true;
    s.MonitorsBlack = "1;3";
    ASSERT_TRUE(SaveUserOverrides(reg, kKey, s));
    // The registry in memory lists its value names in lower case, so the lookups below must use
    // lower case too; at() throws when a name is missing.
    const auto* values = reg.ValuesOf(kKey);
    ASSERT_NE(values, nullptr);
    // The twelve of the show's first dialog, then the upright, caption-source and monitor choices,
    // the black monitors as text.
    EXPECT_EQ(values->size(), 17u);
    EXPECT_FALSE(values->at("monitorsblack").isDword);
    EXPECT_EQ(values->at("monitorsblack").text, "1;3");
    EXPECT_EQ(values->at("monitormode").dword, 2u);
    EXPECT_EQ(values->at("monitorshape").dword, 1u);
    EXPECT_EQ(values->at("autorotate").dword, 0u);
    EXPECT_EQ(values->at("captionsource").dword, 4u);
    EXPECT_EQ(values->at("captionforcehide").dword, 0u);  // inverted
    EXPECT_EQ(values->at("imageinterval").dword, 12u);
    EXPECT_EQ(values->at("backgroundcolor").dword, 0xFFFFFFFFu);
    EXPECT_EQ(values->count("flashsize"), 0u);

    // What was saved reads back into an equal record, also under the video variant for the all group.
    SaverSettings back;
    ApplyUserOverrides(reg, kKey, 0, back);
    // The value is inverted again on the way in: true was stored as 0, and 0 reads back as true.
    // Inverting on one side alone would turn the user's choice round.
    EXPECT_TRUE(back.ForceHide);
    EXPECT_EQ(back.ImageInterval, 12);
    EXPECT_EQ(back.BackgroundColor, -1);
    EXPECT_FALSE(back.AutoRotate);
    EXPECT_EQ(back.CaptionSource, 4);
    EXPECT_EQ(back.MonitorMode, 2);
    EXPECT_TRUE(back.MonitorShape);
    EXPECT_EQ(back.MonitorsBlack, "1;3");
}

TEST(SaveUserOverrides, StopsWhenTheKeyCannotBeCreated) {
    MemoryRegistry reg;
    // A save that fails must report false and leave no key behind.
    reg.SetReadOnly(true);
    EXPECT_FALSE(SaveUserOverrides(reg, kKey, SaverSettings()));
    EXPECT_EQ(reg.KeyCount(), 0u);
}

TEST(UserOverrides, KeyIsTheProgramFileNameAsReported) {
    EXPECT_EQ(UserOverridesKey("C:\\Savers\\saver.scr"), "Software\\Tolvenmark\\saver.scr");
    EXPECT_EQ(UserOverridesKey("C:\\Savers\\copy.scr"), "Software\\Tolvenmark\\copy.scr");  // copies keep apart
    // The short name is kept, unlike in the saver's own name, because the function gets just the
    // path and no host to ask. The same program started by its long name therefore uses another
    // key.
    EXPECT_EQ(UserOverridesKey("C:\\PROGRA~1\\RADOVE~1.SCR"), "Software\\Tolvenmark\\RADOVE~1.SCR");
}

TEST(UserOverrides, WithoutAPackageTheRegistryIsNotTouched) {
    StartupState startup;
    startup.programPath = "C:\\Savers\\saver.scr";
    MemoryRegistry reg;
    reg.SetDword(kKey, "ImageInterval", 10);
    SaverSettings setting;
    ApplyUserOverrides(reg, startup, setting);
    // Without a package nothing is written and the result is still true, so true is no proof of a
    // write.
    EXPECT_TRUE(SaveUserOverrides(reg, startup, setting));
    // Planting through SetDword is not counted, so zero means that neither function reached the
    // registry.
    EXPECT_EQ(reg.Calls(), 0);
    EXPECT_EQ(setting.ImageInterval, 3);

    startup.packageFound = true;
    ApplyUserOverrides(reg, startup, setting);
    EXPECT_EQ(setting.ImageInterval, 10);
}

}  // namespace
}  // namespace velmor
