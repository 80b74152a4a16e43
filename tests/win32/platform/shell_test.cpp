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

}  // namespace
}  // namespace velmor::win32
