// The shell's display name as the settings load uses it, against Wine's real shell and file system.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/win32/shell.h"
#include "platform/win32/unicode.h"
#include "settings/startup_paths.h"
#include "tests/support/temp_folder.h"

namespace velmor::win32 {
namespace {

TEST(ShellDisplayName, IsThePathItselfWhenTheShellKnowsNothing) {
    const std::string missing = "C:\\no such folder\\RADOVE~1.SCR";
    EXPECT_EQ(ShellDisplayName(missing), missing);
    Win32SettingsHost host;
    EXPECT_EQ(SaverNameOf(missing, host), "RADOVE~1");
}

TEST(ShellDisplayName, GivesTheLongNameOfAShortPath) {
    velmor::testing::TempFolder dir("velmor-shell");
    const std::string longPath = dir.file("Razud Adeda.scr");
    HANDLE f = CreateFileW(Wide(longPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    wchar_t shortPath[MAX_PATH] = {};
    DWORD n = GetShortPathNameW(Wide(longPath).c_str(), shortPath, MAX_PATH);
    ASSERT_GT(n, 0u);
    const std::string shortName = Utf8(shortPath);
    if (shortName.find('~') == std::string::npos) GTEST_SKIP() << "no 8.3 name on this file system: " << shortName;
    Win32SettingsHost host;
    EXPECT_EQ(SaverNameOf(shortName, host), "Razud Adeda");
    EXPECT_TRUE(host.FolderExists(dir.folder()));
    EXPECT_FALSE(host.FolderExists(longPath));  // a file is not a folder
}

// A settings file that is not UTF-8 is read in the system's ANSI code page and written back in it;
// a character the code page lacks is refused rather than stored as "?".
TEST(SystemAnsiCodePage, ReadsAndWritesTheSystemsOwnBytes) {
    const std::wstring word = L"Caf\u00E9 \u2013 Ch\u00E2teau";
    char bytes[64] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, word.c_str(), static_cast<int>(word.size()), bytes,
                                      sizeof bytes, nullptr, &usedDefault);
    if (GetACP() == CP_UTF8 || n <= 0 || usedDefault) GTEST_SKIP() << "the system's code page lacks these letters";
    const std::string ansi(bytes, static_cast<size_t>(n));
    Win32SettingsHost host;
    const AnsiCodePage& codePage = host.SystemAnsiCodePage();
    EXPECT_EQ(codePage.ToUtf8(ansi), Utf8(word));
    std::string back;
    EXPECT_TRUE(codePage.FromUtf8(Utf8(word), back));
    EXPECT_EQ(back, ansi);
    EXPECT_FALSE(codePage.FromUtf8("\xF0\x9F\x98\x80", back)) << "an emoji has no byte in an ANSI code page";
}

}  // namespace
}  // namespace velmor::win32
