#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/startup_state.h"
#include "settings/saver_state.h"
#include "show/win32/full_screen_window.h"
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
// one already there is never touched. A test that needs the stand-in skips, saying so, where the
// system has its own, and fails where the stand-in cannot be put in place: without it the password
// check has nothing to ask and every answer would pass.
class StandInPasswordCpl {
public:
    StandInPasswordCpl() : target_(SystemFile(L"PASSWORD.CPL")) {
        systemHasOne_ = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (systemHasOne_) return;
        placed_ = CopyFileW(BesideProgram(L"velmor_test_password.cpl").c_str(), target_.c_str(), TRUE) != 0;
        if (!placed_) error_ = GetLastError();
    }
    ~StandInPasswordCpl() {
        if (placed_) DeleteFileW(target_.c_str());
        SetEnvironmentVariableA("VELMOR_TEST_PASSWORD_ANSWER", nullptr);
    }
    bool SystemHasOne() const { return systemHasOne_; }
    bool Placed() const { return placed_; }
    DWORD Error() const { return error_; }
    void Answer(bool yes) { SetEnvironmentVariableA("VELMOR_TEST_PASSWORD_ANSWER", yes ? "1" : "0"); }

private:
    std::wstring target_;
    bool systemHasOne_ = false;
    bool placed_ = false;
    DWORD error_ = 0;
};

class PasswordTest : public ::testing::Test {
protected:
    UsePasswordValue value;
    uintptr_t hostWindow = 0;
};

TEST_F(PasswordTest, WithoutTheValueOrWithZeroTheSaverMayClose) {
    StandInPasswordCpl cpl;
    if (cpl.SystemHasOne()) GTEST_SKIP() << "this system has its own PASSWORD.CPL, which cannot be told to refuse";
    ASSERT_TRUE(cpl.Placed()) << "cannot copy the stand-in PASSWORD.CPL into the system folder, error " << cpl.Error();
    cpl.Answer(false);  // refuses when it is asked: only a value that asks nothing lets the saver close
    value.Remove();
    EXPECT_TRUE(VerifySaverPassword(nullptr, false, hostWindow));
    value.SetText(L"0");
    EXPECT_TRUE(VerifySaverPassword(nullptr, false, hostWindow));
    value.SetNumber(0);
    EXPECT_TRUE(VerifySaverPassword(nullptr, false, hostWindow));
    value.SetText(L"yes");  // not a number
    EXPECT_TRUE(VerifySaverPassword(nullptr, false, hostWindow));
}

TEST_F(PasswordTest, WithoutPasswordCplTheSaverMayClose) {
    if (GetFileAttributesW(SystemFile(L"PASSWORD.CPL").c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system has a PASSWORD.CPL";
    value.SetText(L"1");
    EXPECT_TRUE(VerifySaverPassword(nullptr, true, hostWindow));
}

TEST_F(PasswordTest, TheSystemsAnswerDecidesWhenTheValueIsSet) {
    StandInPasswordCpl cpl;
    if (cpl.SystemHasOne()) GTEST_SKIP() << "this system has its own PASSWORD.CPL, which cannot be told what to answer";
    ASSERT_TRUE(cpl.Placed()) << "cannot copy the stand-in PASSWORD.CPL into the system folder, error " << cpl.Error();
    value.SetText(L"1");
    cpl.Answer(true);
    EXPECT_TRUE(VerifySaverPassword(nullptr, true, hostWindow));
    cpl.Answer(false);
    EXPECT_FALSE(VerifySaverPassword(nullptr, true, hostWindow));
    value.SetNumber(1);
    EXPECT_FALSE(VerifySaverPassword(nullptr, true, hostWindow)) << "a number value asks as well";
    hostWindow = 0x1234;
    cpl.Answer(true);
    EXPECT_FALSE(VerifySaverPassword(nullptr, true, hostWindow)) << "with a host window the answer is always no";
}

// The show's close after an accepted password is only posted, so input already queued used to
// start further exit attempts, each asking for the password again.
TEST_F(PasswordTest, OnceTheShowMayEndFurtherInputAsksNoMore) {
    StandInPasswordCpl cpl;
    if (cpl.SystemHasOne()) GTEST_SKIP() << "this system has its own PASSWORD.CPL, which cannot count its checks";
    ASSERT_TRUE(cpl.Placed()) << "cannot copy the stand-in PASSWORD.CPL into the system folder, error " << cpl.Error();
    // Held loaded, so the stand-in's count of checks outlives each check's own load.
    HMODULE standIn = LoadLibraryW(SystemFile(L"PASSWORD.CPL").c_str());
    ASSERT_NE(standIn, nullptr);
    const auto checks = reinterpret_cast<LONG(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(standIn, "TestCalls")));
    ASSERT_NE(checks, nullptr);
    value.SetText(L"1");
    cpl.Answer(true);
    SaverState state;
    state.setting.PlayMusic = false;
    {
        FullScreenWindow form(state);
        ASSERT_TRUE(form.Create());
        const LONG before = checks();
        const MSG key{form.Handle(), WM_KEYDOWN, 'A', 0, 0, {}};
        const MSG click{form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
        form.FilterQueuedMessage(key);  // accepted: the close is posted
        form.FilterQueuedMessage(key);  // both still in the queue before the close
        form.FilterQueuedMessage(click);
        EXPECT_EQ(checks() - before, 1);
    }
    FreeLibrary(standIn);
}

TEST_F(PasswordTest, ChangeIsMadeOnlyWhereTheSystemHasTheService) {
    // Wine's MPR.DLL has a "PwdChangePasswordA" that does nothing; Windows NT has none.
    HMODULE mpr = LoadLibraryExW(SystemFile(L"MPR.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const bool hasService = mpr != nullptr && GetProcAddress(mpr, "PwdChangePasswordA") != nullptr;
    if (mpr != nullptr) FreeLibrary(mpr);
    const int32_t result = ChangeSaverPassword(0);
    if (hasService)
        EXPECT_NE(result, -1) << "the call was made";
    else
        EXPECT_EQ(result, -1) << "no call, no change";
}

}  // namespace
}  // namespace velmor::win32
