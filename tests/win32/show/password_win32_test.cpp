#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/startup_state.h"
#include "show/win32/password_win32.h"

namespace velmor::win32 {
namespace {

// The current user's "ScreenSaveUsePassword" set for one test and put back as it was afterwards.
class UsePasswordValue {
public:
    UsePasswordValue() {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key_, nullptr);
        DWORD size = sizeof saved_;
        had_ = RegQueryValueExW(key_, kName, nullptr, &type_, reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
        savedSize_ = size;
    }
    ~UsePasswordValue() {
        if (had_)
            RegSetValueExW(key_, kName, 0, type_, reinterpret_cast<const BYTE*>(saved_), savedSize_);
        else
            RegDeleteValueW(key_, kName);
        RegCloseKey(key_);
    }
    void SetText(const wchar_t* text) {
        RegSetValueExW(key_, kName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    void SetNumber(DWORD v) { RegSetValueExW(key_, kName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v); }
    void Remove() { RegDeleteValueW(key_, kName); }

private:
    static constexpr const wchar_t* kName = L"ScreenSaveUsePassword";
    HKEY key_ = nullptr;
    bool had_ = false;
    DWORD type_ = 0;
    wchar_t saved_[64] = {};
    DWORD savedSize_ = 0;
};

std::wstring SystemFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

std::wstring BesideProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    return p.substr(0, p.find_last_of(L"\\/") + 1) + name;
}

// Our stand-in library copied into the prefix's system folder as PASSWORD.CPL for one test; a real
// one already there is never touched (the test is skipped).
class StandInPasswordCpl {
public:
    StandInPasswordCpl() : target_(SystemFile(L"PASSWORD.CPL")) {
        if (GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES) return;
        placed_ = CopyFileW(BesideProgram(L"velmor_test_password.cpl").c_str(), target_.c_str(), TRUE) != 0;
    }
    ~StandInPasswordCpl() {
        if (placed_) DeleteFileW(target_.c_str());
        SetEnvironmentVariableA("VELMOR_TEST_PASSWORD_ANSWER", nullptr);
    }
    bool Placed() const { return placed_; }
    void Answer(bool yes) { SetEnvironmentVariableA("VELMOR_TEST_PASSWORD_ANSWER", yes ? "1" : "0"); }

private:
    std::wstring target_;
    bool placed_ = false;
};

class PasswordTest : public ::testing::Test {
protected:
    PasswordTest() { Startup().hostWindow = 0; }
    ~PasswordTest() override { Startup().hostWindow = 0; }
    UsePasswordValue value;
};

TEST_F(PasswordTest, WithoutTheValueOrWithZeroTheSaverMayClose) {
    StandInPasswordCpl cpl;
    cpl.Answer(false);  // would refuse, if it were asked
    value.Remove();
    EXPECT_TRUE(VerifySaverPassword(nullptr, false));
    value.SetText(L"0");
    EXPECT_TRUE(VerifySaverPassword(nullptr, false));
    value.SetNumber(0);
    EXPECT_TRUE(VerifySaverPassword(nullptr, false));
    value.SetText(L"yes");  // not a number
    EXPECT_TRUE(VerifySaverPassword(nullptr, false));
}

TEST_F(PasswordTest, WithoutPasswordCplTheSaverMayClose) {
    if (GetFileAttributesW(SystemFile(L"PASSWORD.CPL").c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system has a PASSWORD.CPL";
    value.SetText(L"1");
    EXPECT_TRUE(VerifySaverPassword(nullptr, true));
}

TEST_F(PasswordTest, TheSystemsAnswerDecidesWhenTheValueIsSet) {
    StandInPasswordCpl cpl;
    if (!cpl.Placed()) GTEST_SKIP() << "cannot place the stand-in PASSWORD.CPL";
    value.SetText(L"1");
    cpl.Answer(true);
    EXPECT_TRUE(VerifySaverPassword(nullptr, true));
    cpl.Answer(false);
    EXPECT_FALSE(VerifySaverPassword(nullptr, true));
    value.SetNumber(1);
    EXPECT_FALSE(VerifySaverPassword(nullptr, true)) << "a number value asks as well";
    Startup().hostWindow = 0x1234;
    cpl.Answer(true);
    EXPECT_FALSE(VerifySaverPassword(nullptr, true)) << "with a host window the answer is always no";
}

TEST_F(PasswordTest, ChangeIsMadeOnlyWhereTheSystemHasTheService) {
    // Wine's MPR.DLL has a "PwdChangePasswordA" that does nothing; Windows NT has none.
    HMODULE mpr = LoadLibraryExW(SystemFile(L"MPR.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const bool hasService = mpr != nullptr && GetProcAddress(mpr, "PwdChangePasswordA") != nullptr;
    if (mpr != nullptr) FreeLibrary(mpr);
    const int32_t result = ChangeSaverPassword();
    if (hasService)
        EXPECT_NE(result, -1) << "the call was made";
    else
        EXPECT_EQ(result, -1) << "no call, no change";
}

}  // namespace
}  // namespace velmor::win32
