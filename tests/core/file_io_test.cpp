#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/file_io.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

#ifndef _WIN32
// A replace writes a new file and renames it over the old one; the new file used to come with the
// default mode, so a settings file kept private (0600) became readable to everyone after a save, and
// a script lost its execute bits.
TEST(WriteWholeFile, TheReplacedFileKeepsItsMode) {
    struct Case {
        mode_t mode;
        const char* story;
    } cases[] = {
        {0600, "private to its owner"},
        {0640, "readable by the group only"},
        {0755, "executable"},
        {0620, "writable by the group"},
    };
    testing::TempFolder dir("velmor-file-io");
    const std::string path = dir.file("saver.002");
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(WriteWholeFile(path, "new")) << c.story;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.story;
    }
}
#endif

}  // namespace
}  // namespace velmor
