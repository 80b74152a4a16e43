#include <gtest/gtest.h>

#include "package_fixture.h"

namespace velmor {
namespace {

enum class Kind { Missing, File, ReadOnlyFile, Folder };

struct ReplaceCase {
    Kind from;
    Kind to;
    bool replaced;
    const char* story;
};

using ReplaceFileWithTest = PackageFixture;

// A failed rename used to be followed by deleting the destination whatever the cause: a missing
// source cost the old file, and a folder could take a file's place. Only a read-only destination,
// which Windows will not rename over, earns a second try.
TEST_F(ReplaceFileWithTest, ReplacesAFileWithAFileOrLeavesItAsItWas) {
    const ReplaceCase cases[] = {
        {Kind::File, Kind::File, true, "the usual replace"},
        {Kind::File, Kind::Missing, true, "nothing to replace"},
        {Kind::File, Kind::ReadOnlyFile, true, "a read-only file an earlier run left"},
        {Kind::Missing, Kind::File, false, "no source: the old file stays"},
        {Kind::Missing, Kind::ReadOnlyFile, false, "no source: a read-only file stays, still read-only"},
        {Kind::Folder, Kind::File, false, "a folder takes no file's place"},
        {Kind::Folder, Kind::ReadOnlyFile, false, "... nor a read-only file's"},
        {Kind::File, Kind::Folder, false, "a file takes no folder's place"},
    };
    int n = 0;
    for (const ReplaceCase& c : cases) {
        const std::string from = root + "from" + std::to_string(n);
        const std::string to = root + "to" + std::to_string(n);
        ++n;
        auto make = [&](Kind kind, const std::string& path, const std::string& content) {
            if (kind == Kind::Folder) CreateFolders(path);
            if (kind == Kind::File || kind == Kind::ReadOnlyFile) Write(path, content);
            if (kind == Kind::ReadOnlyFile) SetDosAttributes(path, kAttrReadOnly);
        };
        make(c.from, from, "new");
        make(c.to, to, "old");

        EXPECT_EQ(ReplaceFileWith(from, to), c.replaced) << c.story;
        if (c.replaced) {
            EXPECT_EQ(Read(to), "new") << c.story;
            EXPECT_FALSE(PathIsFile(from)) << c.story;
            continue;
        }
        // Both sides as they were.
        EXPECT_EQ(PathIsFolder(from), c.from == Kind::Folder) << c.story;
        EXPECT_EQ(PathIsFile(from), c.from == Kind::File) << c.story;
        if (c.to == Kind::Folder) {
            EXPECT_TRUE(PathIsFolder(to)) << c.story;
        } else {
            EXPECT_EQ(Read(to), "old") << c.story;
            EXPECT_EQ(FileIsReadOnly(to), c.to == Kind::ReadOnlyFile) << c.story;
        }
    }
}

}  // namespace
}  // namespace velmor
