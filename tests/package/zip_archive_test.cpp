#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <ctime>

#include "core/local_time.h"
#include "package_fixture.h"
#include "tests/support/file_size_limit.h"

namespace velmor {
namespace {

using ZipArchiveTest = PackageFixture;

uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                       static_cast<uInt>(data.size())));
}

// The size of a one-entry archive of stored bytes with no extra fields and no comments.
size_t StoredArchiveBytes(const std::string& name, size_t size) {
    return 30 + name.size() + size + 46 + name.size() + 22;  // local header, bytes, directory entry, end record
}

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

// A package's stored items (photos, songs) are each a one-entry archive written by our own code in
// whole blocks, one writer serving a whole build, as the builder writes them one after another into
// the program file. Every archive reads back whole through minizip's reader and through the stored
// fast path, both checking the CRC, and carries what minizip's own entries carry: the UTF-8 flag
// exactly for a non-ASCII name, the DOS attributes, and today's DOS date.
TEST_F(ZipArchiveTest, StoredSingleFileArchivesReadBackWhole) {
    const struct {
        const char* what;
        std::string name;
        size_t size;
        uint32_t attributes;
        bool utf8Flag;
    } cases[] = {
        {"just over one block, summed on the second thread", "over.mp3", kStoredZipBlockBytes + 1,
         kAttrArchive | kAttrHidden, false},
        {"empty", "empty.jpg", 0, kAttrArchive, false},
        {"one byte", "one.jpg", 1, kAttrArchive, false},
        {"exactly one block", "block.jpg", kStoredZipBlockBytes, kAttrArchive | kAttrReadOnly, false},
        {"three blocks and a part, after a smaller one", "long.mp3", 3 * kStoredZipBlockBytes + 999, kAttrArchive,
         false},
        {"non-ASCII name", "caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8.jpg", 70000, kAttrArchive, true},
    };
    SingleFileZipWriter writer;
    std::vector<std::string> sources;
    std::vector<ZipRange> ranges;
    {
        UniqueFile host = OpenFileUtf8(root + "host.bin", "w+b");
        ASSERT_TRUE(host);
        ASSERT_EQ(std::fwrite("HEAD", 1, 4, host.get()), 4u);
        for (size_t i = 0; i < std::size(cases); ++i) {
            sources.push_back(Bytes(cases[i].size, static_cast<unsigned>(i)));
            Write(root + "source.bin", sources.back());
            const int64_t start = TellFile(host.get());
            ASSERT_TRUE(writer.Write(host.get(), cases[i].name, root + "source.bin", true, cases[i].attributes).ok());
            ranges.push_back({start, TellFile(host.get())});
        }
        ASSERT_EQ(std::fwrite("TAIL", 1, 4, host.get()), 4u);
    }
    const std::string hostBytes = Read(root + "host.bin");
    std::tm local{};
    ASSERT_TRUE(LocalTime(std::time(nullptr), local));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const ZipRange range = ranges[i];
        const std::string zip =
            hostBytes.substr(static_cast<size_t>(range.start), static_cast<size_t>(range.end - range.start));
        EXPECT_EQ(zip.size(), StoredArchiveBytes(c.name, c.size));

        Result<std::vector<ZipEntryInfo>> list = ListZip(root + "host.bin", range);
        ASSERT_TRUE(list.ok()) << list.error();
        ASSERT_EQ(list->size(), 1u);
        const ZipEntryInfo& entry = (*list)[0];
        EXPECT_EQ(entry.name, c.name);
        EXPECT_TRUE(entry.stored);
        EXPECT_EQ(entry.size, c.size);
        EXPECT_EQ(entry.compressedSize, c.size);
        EXPECT_EQ(entry.dosAttributes, c.attributes);

        // minizip's reader, which also refuses a local header whose CRC differs from the directory's.
        Result<std::string> read = ReadZipEntry(root + "host.bin", c.name, c.size, range);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_TRUE(*read == sources[i]);

        // The stored fast path, from the open program file as the runtime unpacks an item.
        UniqueFile program = OpenFileUtf8(root + "host.bin", "rb");
        Result<UnzipReport> unpacked = UnzipToFolder(program.get(), "host.bin", Work(), range);
        ASSERT_TRUE(unpacked.ok()) << unpacked.error();
        EXPECT_EQ(unpacked->extracted, std::vector<std::string>{c.name});
        EXPECT_TRUE(Read(Work() + c.name) == sources[i]);

        const size_t directory = LittleEndian(zip, zip.size() - 6, 4);
        ASSERT_LT(directory + 46, zip.size());
        const uint32_t utf8Flag = c.utf8Flag ? 0x800 : 0;
        EXPECT_EQ(LittleEndian(zip, 6, 2), utf8Flag);               // local header's flags
        EXPECT_EQ(LittleEndian(zip, directory + 8, 2), utf8Flag);   // the directory's
        EXPECT_EQ(LittleEndian(zip, 14, 4), Crc(sources[i]));
        EXPECT_EQ(LittleEndian(zip, directory + 16, 4), Crc(sources[i]));
        const uint32_t dosDate = LittleEndian(zip, 12, 2);
        EXPECT_EQ(LittleEndian(zip, directory + 14, 2), dosDate);
        EXPECT_EQ(static_cast<int>(dosDate >> 9) + 1980, local.tm_year + 1900);
        EXPECT_EQ(static_cast<int>(dosDate >> 5 & 15), local.tm_mon + 1);
    }
}

#ifndef _WIN32
// What any other tool reads: Python's zipfile tests every byte against the CRC and reads the flag,
// the attributes and the date the same way an unpacking tool on the author's machine does.
TEST_F(ZipArchiveTest, StoredSingleFileArchiveIsReadByPythonsZipfile) {
    if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed (scripts/packages.txt installs it)";
    const std::string name = "r\xC3\xA9sum\xC3\xA9.mp3";
    Write(root + "source.bin", Bytes(kStoredZipBlockBytes + 5, 3));
    {
        UniqueFile out = OpenFileUtf8(root + "single.zip", "w+b");
        SingleFileZipWriter writer;
        ASSERT_TRUE(writer.Write(out.get(), name, root + "source.bin", true, kAttrArchive | kAttrReadOnly).ok());
    }
    Write(root + "check.py",
          "import sys, time, zipfile\n"
          "z = zipfile.ZipFile(sys.argv[1])\n"
          "assert z.testzip() is None, 'a CRC differs'\n"
          "[e] = z.infolist()\n"
          "assert e.filename == bytes.fromhex(sys.argv[2]).decode('utf-8'), e.filename\n"
          "assert e.flag_bits & 0x800, 'no UTF-8 flag'\n"
          "assert e.compress_type == zipfile.ZIP_STORED\n"
          "assert e.file_size == int(sys.argv[3]) == e.compress_size\n"
          "assert e.external_attr == 0x21, hex(e.external_attr)\n"
          "assert e.date_time[0] == time.localtime().tm_year, e.date_time\n"
          "assert z.read(e) == open(sys.argv[4], 'rb').read()\n");
    std::string hex;
    for (unsigned char ch : name) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", ch);
        hex += two;
    }
    const std::string command = "python3 '" + root + "check.py' '" + root + "single.zip' " + hex + " " +
                                std::to_string(kStoredZipBlockBytes + 5) + " '" + root + "source.bin'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// A stored item that cannot be read, or a disk that fills while its archive is written, is an
// Error: the builder never records a block that is not all there. The last case fills the disk with
// the final directory bytes, which stdio still held when the copy itself had gone through.
TEST_F(ZipArchiveTest, StoredSingleFileArchiveFailsAsAnError) {
    const std::string data = Bytes(2 * kStoredZipBlockBytes + 7, 4);
    Write(root + "source.bin", data);
    CreateFolders(root + "folder.jpg");
    const size_t whole = StoredArchiveBytes("item.jpg", data.size());
    const struct {
        const char* what;
        std::string source;
        size_t fileSizeLimit;  // 0: none
        const char* message;
    } cases[] = {
        {"missing source", root + "missing.jpg", 0, "cannot open"},
        {"a folder for a source", root + "folder.jpg", 0, "folder.jpg"},
        {"disk full in the first block", root + "source.bin", kStoredZipBlockBytes / 2, "cannot write"},
        {"disk full in a later block", root + "source.bin", kStoredZipBlockBytes * 3 / 2, "cannot write"},
        {"disk full in the directory", root + "source.bin", whole - 10, "cannot write"},
    };
    SingleFileZipWriter writer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UniqueFile out = OpenFileUtf8(root + "out.zip", "w+b");
        ASSERT_TRUE(out);
        Status written;
        {
            std::unique_ptr<testing::FileSizeLimit> limit;
            if (c.fileSizeLimit > 0) {
                limit = std::make_unique<testing::FileSizeLimit>(c.fileSizeLimit);
                ASSERT_TRUE(limit->ok());
            }
            written = writer.Write(out.get(), "item.jpg", c.source, true);
        }
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.error().find(c.message), std::string::npos) << written.error();
    }
    // The same writer goes on with the next archive after a failed one.
    UniqueFile out = OpenFileUtf8(root + "out.zip", "w+b");
    ASSERT_TRUE(writer.Write(out.get(), "item.jpg", root + "source.bin", true).ok());
    out.reset();
    Result<std::string> read = ReadZipEntry(root + "out.zip", "item.jpg", data.size());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_TRUE(*read == data);
}
#endif

}  // namespace
}  // namespace velmor
