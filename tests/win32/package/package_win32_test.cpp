/*
 * Runs the real start-of-process step in a private temporary folder, then checks the work folder
 * it leaves and how archive entries are unpacked into that folder and removed again. The fixture
 * fills one StartupState before each test; unpacking and both ways of clearing the folder work on
 * the path stored there. TMP has to be set before the start step, because the work folder is
 * expected below it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/startup_state.h"
#include "core/text.h"
#include "package/package_files.h"
#include "package/work_folder.h"
#include "package/zip_archive.h"
#include "platform/win32/package_startup.h"
#include "platform/win32/unicode.h"

namespace velmor {
namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(win32::Wide(path).c_str()); }

// The real start-of-process step, pointed at a private temporary folder through TMP.
class Win32PackageTest : public ::testing::Test {
protected:
    // GetTempPathW looks at TMP first, so the base is read before TMP is pointed at the new
    // folder.
    void SetUp() override {
        wchar_t base[MAX_PATH + 1];
        ASSERT_NE(GetTempPathW(MAX_PATH, base), 0u);
        temp = win32::Utf8(base) + "velmor-wintest-" +
               std::to_string(GetCurrentProcessId()) + "\\";
        CreateFolders(temp);
        SetEnvironmentVariableW(L"TMP", win32::Wide(temp).c_str());
        win32::PackageStartOfProcess(startup_);
        SetInstanceMutexOwner(true);
    }
    void TearDown() override {
        EmptyWorkFolder(startup_);
        SetInstanceMutexOwner(false);
    }
    std::string temp;
    StartupState startup_;
};

TEST_F(Win32PackageTest, StartOfProcessPreparesWorkFolderUnderTheTemporaryFolder) {
    EXPECT_TRUE(SameText(startup_.workFolder, temp + "Sarnix\\")) << startup_.workFolder;
    EXPECT_TRUE(PathIsFolder(startup_.workFolder));
    EXPECT_FALSE(PathIsFolder(startup_.workFolder + "tmp"));
    EXPECT_EQ(startup_.systemFolder.back(), '\\');
    EXPECT_TRUE(EndsWithText(startup_.programPath, ".exe"));
}

TEST_F(Win32PackageTest, EntriesKeepStoredAttributesAndCleanUpStillRemovesThem) {
    const std::string work = startup_.workFolder;
    {
        // The inner block closes the archive before UnzipToFolder opens it by name; the writer,
        // declared after the file, is destroyed first.
        UniqueFile f = OpenFileUtf8(temp + "a.zip", "w+b");
        ZipWriter zip(f.get());
        ASSERT_TRUE(zip.AddBytes("hidden.txt", "h", false, kAttrHidden | kAttrReadOnly).ok());
        ASSERT_TRUE(zip.AddBytes("system.txt", "s", false, kAttrSystem).ok());
        ASSERT_TRUE(zip.Close().ok());
    }
    ASSERT_TRUE(UnzipToFolder(temp + "a.zip", work).ok());
    EXPECT_TRUE(Attributes(work + "hidden.txt") & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(Attributes(work + "hidden.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(Attributes(work + "system.txt") & FILE_ATTRIBUTE_SYSTEM);
    // Unpacking again overwrites the read-only copy.
    ASSERT_TRUE(UnzipToFolder(temp + "a.zip", work).ok());

    {
        // A file still open without delete sharing cannot go; the pass skips it and goes on.
        UniqueFile open = OpenFileUtf8(work + "busy.txt", "wb");
        ASSERT_TRUE(open);
        // The result 1 matches the one file that stays, busy.txt; both attributed files must still
        // be gone.
        EXPECT_EQ(EmptyWorkFolder(startup_), 1);
        EXPECT_FALSE(PathIsFile(work + "hidden.txt"));
        EXPECT_FALSE(PathIsFile(work + "system.txt"));
        EXPECT_TRUE(PathIsFile(work + "busy.txt"));
    }
    // The busy file's handle closed with the block above, so this pass can remove it too.
    CleanWorkFolder(startup_);
    EXPECT_TRUE(ListFiles(work).empty());
    EXPECT_FALSE(PathIsFolder(work + "tmp"));
}

}  // namespace
}  // namespace velmor
