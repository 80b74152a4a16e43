#include <gtest/gtest.h>

#include "package_fixture.h"

namespace velmor {
namespace {

using ZipArchiveTest = PackageFixture;

// Found by the archive fuzz target: a damaged entry whose bare name matched an earlier good entry
// deleted the good file while the report still listed it as extracted.
TEST_F(ZipArchiveTest, DamagedEntryKeepsAnEarlierFileOfTheSameName) {
    std::string zip;
    {
        UniqueFile f = OpenFileUtf8(root + "two.zip", "w+b");
        ZipWriter w(f.get());
        ASSERT_TRUE(w.AddBytes("a.txt", "first", true).ok());
        ASSERT_TRUE(w.AddBytes("sub/a.txt", "SECOND", true).ok());
        ASSERT_TRUE(w.Close().ok());
    }
    zip = Read(root + "two.zip");
    size_t at = zip.find("SECOND");
    ASSERT_NE(at, std::string::npos);
    zip[at] = 'X';  // the stored bytes no longer match their CRC
    Write(root + "two.zip", zip);
    Result<UnzipReport> r = UnzipToFolder(root + "two.zip", Work());
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->extracted, std::vector<std::string>{"a.txt"});
    ASSERT_EQ(r->skipped.size(), 1u);
    EXPECT_EQ(Read(Work() + "a.txt"), "first");
    EXPECT_EQ(ListFiles(Work()), std::vector<std::string>{"a.txt"});  // no partial file left behind
}

TEST_F(ZipArchiveTest, ListsAndReadsEntriesInsideALargerFile) {
    std::string zip = ZipBytes({{"settings.ini", "[Set]\n"}, {"b.txt", "bee"}});
    Write(root + "host.bin", "HEAD" + zip + "TAIL");
    ZipRange range{4, static_cast<int64_t>(4 + zip.size())};
    Result<std::vector<ZipEntryInfo>> list = ListZip(root + "host.bin", range);
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].name, "b.txt");
    Result<std::string> b = ReadZipEntry(root + "host.bin", "B.TXT", 100, range);
    ASSERT_TRUE(b.ok()) << b.error();
    EXPECT_EQ(*b, "bee");
    EXPECT_FALSE(ReadZipEntry(root + "host.bin", "b.txt", 2, range).ok());  // larger than allowed
    EXPECT_FALSE(ListZip(root + "host.bin", {4, 1 << 20}).ok());            // range past the end
}

// Unpacked from an open file, as the runtime unpacks its items from its program file: stored entries
// are read at the range's offset whatever the file's position was, and checked against their CRC.
TEST_F(ZipArchiveTest, UnpacksStoredAndZippedEntriesFromAnOpenFile) {
    {
        UniqueFile f = OpenFileUtf8(root + "mixed.zip", "w+b");
        ZipWriter w(f.get());
        ASSERT_TRUE(w.AddBytes("photo.jpg", std::string(100000, 'p'), true).ok());
        ASSERT_TRUE(w.AddBytes("notes.txt", std::string(5000, 'n'), false).ok());
        ASSERT_TRUE(w.Close().ok());
    }
    const std::string zip = Read(root + "mixed.zip");
    Write(root + "host.bin", "HEADER" + zip + "TAIL");
    const ZipRange range{6, static_cast<int64_t>(6 + zip.size())};
    UniqueFile host = OpenFileUtf8(root + "host.bin", "rb");
    ASSERT_TRUE(host);
    ASSERT_TRUE(SeekFile(host.get(), 1));
    Result<UnzipReport> unpacked = UnzipToFolder(host.get(), "host.bin", Work(), range);
    ASSERT_TRUE(unpacked.ok()) << unpacked.error();
    EXPECT_EQ(unpacked->extracted, (std::vector<std::string>{"photo.jpg", "notes.txt"}));
    EXPECT_EQ(Read(Work() + "photo.jpg"), std::string(100000, 'p'));
    EXPECT_EQ(Read(Work() + "notes.txt"), std::string(5000, 'n'));

    // One stored byte changed: that entry is skipped whole and nothing stands under its name.
    std::string damaged = zip;
    damaged[damaged.find(std::string(100, 'p')) + 50000] = 'q';
    Write(root + "host.bin", "HEADER" + damaged + "TAIL");
    UniqueFile changed = OpenFileUtf8(root + "host.bin", "rb");
    ASSERT_TRUE(changed);
    for (const std::string& name : ListFiles(Work())) DeleteFileQuiet(Work() + name);
    unpacked = UnzipToFolder(changed.get(), "host.bin", Work(), range);
    ASSERT_TRUE(unpacked.ok()) << unpacked.error();
    EXPECT_EQ(unpacked->extracted, std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ListFiles(Work()), std::vector<std::string>{"notes.txt"});
}

// Entry names take the settings file's reading: the UTF-8 flag, else UTF-8 when the bytes are
// well-formed UTF-8, else the ANSI code page.
TEST_F(ZipArchiveTest, EntryNamesAreReadAsTheSettingsFileIs) {
    const std::string cafe = "caf\xC3\xA9.jpg";  // "café.jpg" in UTF-8
    Write(root + "names.zip", RawZipBytes({
                                  {"caf\xE9.jpg", "ansi"},             // Windows-1252, no flag
                                  {"\x80 euro.txt", "euro"},            // a 1252 cell outside Latin-1
                                  {"na\xC3\xAFve.txt", "utf8-flag", true},
                                  {"\xC3\xBC" "ber.txt", "utf8-no-flag"},  // UTF-8 from a tool that sets no flag
                                  {"plain.txt", "ascii"},
                              }));
    Result<std::vector<ZipEntryInfo>> list = ListZip(root + "names.zip");
    ASSERT_TRUE(list.ok()) << list.error();
    std::vector<std::string> names;
    for (const ZipEntryInfo& e : *list) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{cafe, "\xE2\x82\xAC euro.txt", "na\xC3\xAFve.txt",
                                               "\xC3\xBC" "ber.txt", "plain.txt"}));
    Result<UnzipReport> r = UnzipToFolder(root + "names.zip", Work());
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(Read(Work() + cafe), "ansi");
    EXPECT_EQ(Read(Work() + "\xC3\xBC" "ber.txt"), "utf8-no-flag");
}

}  // namespace
}  // namespace velmor
