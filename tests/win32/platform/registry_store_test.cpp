// The registry seam against Wine's real registry, under a key of this test run's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/startup_state.h"
#include "platform/win32/registry.h"
#include "platform/win32/unicode.h"
#include "settings/saver_setting.h"
#include "settings/user_overrides.h"

namespace velmor::win32 {
namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = "velmor-test-" + std::to_string(GetCurrentProcessId()) + ".scr";
        key_ = "Software\\Tolvenmark\\" + name_;
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Wide(key_).c_str()); }
    // Plants a value of any type with the plain API, as another program might have left it.
    void Plant(const std::string& name, DWORD type, const void* data, DWORD size) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key_).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k, Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(k);
    }
    std::string name_;
    std::string key_;
    Win32RegistryStore store_;
};

TEST_F(RegistryStoreTest, ReadsWritesAndReportsTypes) {
    EXPECT_FALSE(store_.KeyExists(key_));
    uint32_t v = 0;
    EXPECT_EQ(store_.ReadDword(key_, "ImageInterval", v), RegistryRead::Missing);
    EXPECT_FALSE(store_.WriteDword(key_, "ImageInterval", 10));  // the key does not exist yet
    ASSERT_TRUE(store_.CreateKey("\\" + key_));                     // a leading "\" is accepted
    EXPECT_TRUE(store_.KeyExists(key_));
    ASSERT_TRUE(store_.WriteDword(key_, "ImageInterval", 10));
    EXPECT_EQ(store_.ReadDword(key_, "imageinterval", v), RegistryRead::Ok);  // names ignore case
    EXPECT_EQ(v, 10u);

    const wchar_t text[] = L"C:\\Builder";
    Plant("", REG_SZ, text, sizeof text);
    Plant("ShowCursor", REG_SZ, text, sizeof text);
    const BYTE eight[8] = {1};
    Plant("Wide", REG_QWORD, eight, sizeof eight);
    EXPECT_EQ(store_.ReadDword(key_, "ShowCursor", v), RegistryRead::Failed);
    EXPECT_EQ(store_.ReadDword(key_, "Wide", v), RegistryRead::Failed);
    std::string s;
    EXPECT_EQ(store_.ReadText(key_, "", s), RegistryRead::Ok);
    EXPECT_EQ(s, "C:\\Builder");
    EXPECT_EQ(store_.ReadText(key_, "ImageInterval", s), RegistryRead::Failed);
    EXPECT_EQ(store_.ReadText(key_, "Missing", s), RegistryRead::Missing);

    // Text written reads back whole, beyond ASCII too, and an empty text is a value, not a gap.
    for (const std::string& written : {std::string("1, 3"), std::string("Z\xC3\xBCrich \xE2\x80\x94 2"), std::string()}) {
        ASSERT_TRUE(store_.WriteText(key_, "MonitorsBlack", written));
        EXPECT_EQ(store_.ReadText(key_, "monitorsblack", s), RegistryRead::Ok);
        EXPECT_EQ(s, written);
    }
    EXPECT_EQ(store_.ReadDword(key_, "MonitorsBlack", v), RegistryRead::Failed);
}

TEST_F(RegistryStoreTest, UserOverridesRoundTripAndStopAtAWrongType) {
    SaverSettings written;
    written.MouseMove = true;
    written.ForceHide = true;
    written.ImageInterval = 42;
    ASSERT_TRUE(SaveUserOverrides(store_, key_, written));
    SaverSettings read;
    ApplyUserOverrides(store_, key_, 0, read);
    EXPECT_TRUE(read.MouseMove);
    EXPECT_TRUE(read.ForceHide);
    EXPECT_EQ(read.ImageInterval, 42);

    const wchar_t text[] = L"1";
    Plant("ShowCursor", REG_SZ, text, sizeof text);
    SaverSettings stopped;
    ApplyUserOverrides(store_, key_, 0, stopped);
    EXPECT_TRUE(stopped.MouseMove);          // read before the wrong type
    EXPECT_EQ(stopped.ImageInterval, 3);      // after it: not read
}

}  // namespace
}  // namespace velmor::win32
