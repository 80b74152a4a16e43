#include <gtest/gtest.h>

#include <algorithm>

#include "package_fixture.h"
#include "tests/support/file_size_limit.h"

namespace velmor {
namespace {

struct TailCase {
    std::string window;
    bool found;
    std::string name;
    std::string archive;  // the bytes from archiveOffset on
};

TEST(FindPackageTail, ReadsMarkerNameAndArchive) {
    const std::string m = PackageMarker();
    const TailCase cases[] = {
        {"runtime" + m + "saver.ini**PK-archive", true, "saver.ini", "PK-archive"},   // the usual tail
        {"runtime" + m + "a.ini**PK" + m + "b.ini**x", true, "a.ini", "PK" + m + "b.ini**x"},  // first marker counts
        {"runtime" + m + "a.ini**P**K", true, "a.ini", "P**K"},                      // name ends at the first "**"
        {"runtime" + m + "**PK", true, "", "PK"},                                    // empty settings name
        {"runtime" + m + "a.ini**", true, "a.ini", ""},                              // no archive after the name
        {"runtime" + m + "a.ini", true, "a.ini", ""},                                // no separator at all
        {"runtime#sarnix*a.ini**PK", false, "", ""},                                 // a near miss is no marker
        {"", false, "", ""},                                                         // empty window
    };
    for (const TailCase& c : cases) {
        std::optional<PackageTail> tail = FindPackageTail(c.window);
        ASSERT_EQ(tail.has_value(), c.found) << c.window;
        if (!tail) continue;
        EXPECT_EQ(tail->settingsName, c.name) << c.window;
        EXPECT_EQ(c.window.substr(tail->archiveOffset), c.archive) << c.window;
    }
}

TEST(PackageMarker, IsTheTailMarkerText) { EXPECT_EQ(PackageMarker(), "#sarnix#"); }

using LocatePackageTest = PackageFixture;

TEST_F(LocatePackageTest, UnpacksTheTailArchiveIntoWorkFolder) {
    std::string zip = ZipBytes({{"settings.ini", "[Set]\nImageInterval=7\n"}, {"readme.txt", "hi"}});
    Write(root + "program/saver.scr", Bytes(5000, 2) + PackageMarker() + "settings.ini**" + zip);
    Start("saver.scr");
    ASSERT_TRUE(state_.startup.packageFound);
    EXPECT_FALSE(state_.startup.exeCase);
    EXPECT_EQ(state_.startup.settingsPath, Work() + "settings.ini");
    EXPECT_EQ(Read(Work() + "settings.ini~"), zip);  // the archive copied out byte for byte
    EXPECT_EQ(Read(Work() + "readme.txt"), "hi");
    EXPECT_EQ(state_.settingsFile.ReadInteger("Set", "ImageInterval", 0), 7);
}

TEST_F(LocatePackageTest, SetsExeCaseOnlyForExeProgramFiles) {
    struct Case {
        const char* name;
        bool exeCase;
    } cases[] = {
        {"saver.exe", true},   // a package on an .exe shows full screen whatever the switch
        {"SAVER.EXE", true},   // the extension is compared upper-cased
        {"saver.scr", false},  // the screensaver itself
        {"saver", false},      // no extension
    };
    std::string zip = ZipBytes({{"s.ini", "[Set]\n"}});
    for (const Case& c : cases) {
        Write(root + "program/" + c.name, Bytes(100, 3) + PackageMarker() + "s.ini**" + zip);
        Start(c.name);
        EXPECT_TRUE(state_.startup.packageFound) << c.name;
        EXPECT_EQ(state_.startup.exeCase, c.exeCase) << c.name;
    }
}

TEST_F(LocatePackageTest, MarkerMustBeginWithinTheLast150000Bytes) {
    struct Case {
        int64_t fromEnd;  // where the marker begins, counted back from the end of the file
        bool found;
    } cases[] = {
        {150000, true},   // the first byte of the window
        {150001, false},  // one byte before the window: its last seven bytes are inside, still not found
        {15, true},       // the tail alone: marker, name and separator end the file
    };
    for (const Case& c : cases) {
        std::string tail = PackageMarker() + "s.ini**";
        std::string program = Bytes(200000, 4) + tail + Bytes(static_cast<size_t>(c.fromEnd) - tail.size(), 5);
        Write(root + "program/w.scr", program);
        Start("w.scr");
        EXPECT_EQ(state_.startup.packageFound, c.found) << c.fromEnd;
    }
}

TEST_F(LocatePackageTest, NoMarkerMeansNoPackage) {
    Write(root + "program/plain.scr", Bytes(1000, 6));
    Start("plain.scr");
    EXPECT_FALSE(state_.startup.packageFound);
    EXPECT_FALSE(state_.startup.exeCase);
    ExtractItem(state_, "a.jpg", Work() + "a.jpg", "");  // no program file open: nothing happens
    EXPECT_FALSE(PathIsFile(Work() + "a.jpg"));
}

TEST_F(LocatePackageTest, NothingOfTheTailLandsOutsideWorkFolder) {
    // Entry names that try to leave the folder arrive under their bare name or not at all.
    std::string zip = ZipBytes({{"s.ini", "[Set]\n"},
                                {"..\\..\\escape1.txt", "1"},
                                {"../../escape2.txt", "2"},
                                {"C:escape3.txt", "3"},
                                {"sub/dir/nested.txt", "4"},
                                {"sub/..", "5"},
                                {"folder/", ""}});
    Write(root + "program/evil.scr", Bytes(100, 7) + PackageMarker() + "s.ini**" + zip);
    Start("evil.scr");
    EXPECT_EQ(Read(Work() + "escape1.txt"), "1");
    EXPECT_EQ(Read(Work() + "escape2.txt"), "2");
    EXPECT_EQ(Read(Work() + "escape3.txt"), "3");
    EXPECT_EQ(Read(Work() + "nested.txt"), "4");
    for (const char* outside : {"escape1.txt", "escape2.txt", "temp/escape1.txt", "temp/escape2.txt", "escape3.txt"})
        EXPECT_FALSE(PathIsFile(root + outside)) << outside;
    EXPECT_FALSE(PathIsFolder(Work() + "folder"));
}

TEST_F(LocatePackageTest, SettingsNameWithAPathIsTreatedAsEmpty) {
    std::string zip = ZipBytes({{"x.ini", "[Set]\n"}});
    Write(root + "program/evil.scr", Bytes(100, 8) + PackageMarker() + "..\\..\\x.ini**" + zip);
    Start("evil.scr");
    EXPECT_TRUE(state_.startup.packageFound);
    EXPECT_EQ(state_.startup.settingsPath, Work());
    EXPECT_FALSE(PathIsFile(root + "x.ini~"));
    EXPECT_FALSE(PathIsFile(root + "temp/x.ini~"));
    EXPECT_TRUE(PathIsFile(Work() + "~"));
}

TEST_F(LocatePackageTest, DamagedTailArchiveLeavesSettingsMissing) {
    std::string zip = ZipBytes({{"s.ini", "[Set]\nImageInterval=9\n"}});
    Write(root + "program/cut.scr", Bytes(100, 9) + PackageMarker() + "s.ini**" + zip.substr(0, zip.size() / 2));
    Start("cut.scr");
    EXPECT_TRUE(state_.startup.packageFound);
    EXPECT_FALSE(PathIsFile(Work() + "s.ini"));
    EXPECT_EQ(state_.settingsFile.ReadInteger("Set", "ImageInterval", 3), 3);
}

// ExtractItem over a package whose "zippos" records a test rewrites.
class ExtractItemTest : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        Result<BuildReport> r = BuildWith("[Pictures]\nsea.jpg=1\n", {{"sea.jpg", Bytes(3000, 10)}}, false);
        ASSERT_TRUE(r.ok()) << r.error();
        item = r->items.at(0);
        Start("saver.scr");
        ASSERT_TRUE(state_.startup.packageFound);
    }
    void Records(int64_t start, int64_t end, bool notzip) {
        state_.settingsFile.WriteString("zippos", "sea.jpg_1", std::to_string(start));
        state_.settingsFile.WriteString("zippos", "sea.jpg_2", std::to_string(end));
        state_.settingsFile.WriteBool("notzip", "sea.jpg", notzip);
    }
    StoredItem item;
};

TEST_F(ExtractItemTest, CopiesOnlySoundBlocks) {
    const int64_t s = item.start, e = item.end;
    struct Case {
        int64_t start, end;
        bool arrives;
        const char* why;
    } cases[] = {
        {s, e, true, "the records as built"},
        {0, e, false, "first offset 0 extracts nothing, even with a valid end"},
        {s, 0, false, "end offset 0"},
        {s, s, false, "end equal to start"},
        {e, s, false, "end before start"},
        {s, 1 << 30, false, "end past the end of the program file"},
        {-5, e, false, "negative start"},
        {s, s + (e - s) / 2, false, "a block cut in half is a damaged archive"},
    };
    for (const Case& c : cases) {
        DeleteFileQuiet(Work() + "sea.jpg");
        Records(c.start, c.end, false);
        ExtractItem(state_, "sea.jpg", Work() + "sea.jpg", "");
        EXPECT_EQ(PathIsFile(Work() + "sea.jpg"), c.arrives) << c.why;
    }
    Records(s, e, false);
    ExtractItem(state_, "sea.jpg", Work() + "sea.jpg", "");
    EXPECT_EQ(Read(Work() + "sea.jpg"), Bytes(3000, 10));
    // The block's copy ("~") served the unzipping and is gone; no half entry ("part~") stays.
    EXPECT_FALSE(PathIsFile(Work() + "sea.jpg~"));
    EXPECT_FALSE(PathIsFile(Work() + "sea.jpg.part~"));
}

TEST_F(ExtractItemTest, ZippedEntryUnderAnotherNameLeavesDestinationMissing) {
    ExtractItem(state_, "sea.jpg", Work() + "ocean.jpg", "");
    EXPECT_FALSE(PathIsFile(Work() + "ocean.jpg"));
    EXPECT_TRUE(PathIsFile(Work() + "sea.jpg"));  // the archive entry arrives under its own name
}

TEST_F(ExtractItemTest, NotzipBlockIsCopiedToTheDestination) {
    // Mark the zipped block raw: the destination then receives the block's bytes as they are.
    Records(item.start, item.end, true);
    const std::string program = Read(state_.startup.programPath);
    const std::string block = program.substr(static_cast<size_t>(item.start), static_cast<size_t>(item.end - item.start));
    // A read-only copy that an earlier run left is replaced too.
    Write(Work() + "raw.bin", "stale");
    SetDosAttributes(Work() + "raw.bin", kAttrReadOnly);
    ExtractItem(state_, "sea.jpg", Work() + "raw.bin", "");
    EXPECT_EQ(Read(Work() + "raw.bin"), block);
    // The block was copied out under "raw.bin~" and renamed when complete: no "~" copy stays.
    EXPECT_FALSE(PathIsFile(Work() + "raw.bin~"));
}

// The program file is rewritten or cut short while the show runs: an item whose bytes are no longer
// the recorded ones is not extracted (the show skips it), no part of it stands in the working folder,
// and what was extracted before stays.
TEST_F(ExtractItemTest, ProgramFileChangedMeanwhileGivesNoItem) {
    Records(item.start, item.end, true);
    const std::string program = Read(state_.startup.programPath);
    ExtractItem(state_, "sea.jpg", Work() + "before.jpg", "");
    ASSERT_TRUE(PathIsFile(Work() + "before.jpg"));
    struct Case {
        std::string content;
        const char* why;
    } cases[] = {
        {program.substr(0, static_cast<size_t>(item.start) + 10), "cut short inside the block"},
        {program.substr(0, 20000), "replaced in place by the bare runtime"},
        {std::string(program).replace(program.size() - 100, 4, "XXXX"), "rewritten in place, same size"},
        {program + "more", "grown"},
    };
    for (const Case& c : cases) {
        // The open program file sees the rewrite, as a file rewritten under an open handle does.
        Write(state_.startup.programPath, c.content);
        ExtractItem(state_, "sea.jpg", Work() + "after.jpg", "");
        EXPECT_FALSE(PathIsFile(Work() + "after.jpg")) << c.why;
        EXPECT_FALSE(PathIsFile(Work() + "after.jpg~")) << c.why;
        EXPECT_EQ(Read(Work() + "before.jpg"), program.substr(static_cast<size_t>(item.start),
                                                              static_cast<size_t>(item.end - item.start))) << c.why;
    }
    // The same bytes back in place: the items can be had again.
    Write(state_.startup.programPath, program);
    ExtractItem(state_, "sea.jpg", Work() + "after.jpg", "");
    EXPECT_TRUE(PathIsFile(Work() + "after.jpg"));
}

#ifndef _WIN32
// A copy that stops part-way (a full disk, here a limit on file size) leaves no half item under the
// item's name and no "~" copy of the block, and the complete item an earlier extraction wrote stays.
TEST_F(ExtractItemTest, ACopyCutShortLeavesNoHalfItemAndKeepsTheEarlierOne) {
    const int64_t blockBytes = item.end - item.start;
    ASSERT_LT(blockBytes, 3000) << "the zipped block must be smaller than the picture it holds";
    struct Case {
        bool notzip;
        int64_t limit;  // bytes a file may grow to meanwhile
        const char* story;
    } cases[] = {
        {true, blockBytes / 2, "a raw item cut short"},
        {false, blockBytes / 2, "a zipped block cut short"},
        {false, (blockBytes + 3000) / 2, "a whole block whose picture is cut short when unzipped"},
    };
    const std::vector<std::string> others = ListFiles(Work());  // the unpacked tail
    std::vector<std::string> withItem = others;
    withItem.push_back("sea.jpg");
    std::sort(withItem.begin(), withItem.end());
    for (const Case& c : cases) {
        Records(item.start, item.end, c.notzip);
        ExtractItem(state_, "sea.jpg", Work() + "sea.jpg", "");
        const std::string complete = Read(Work() + "sea.jpg");
        ASSERT_EQ(complete.size(), c.notzip ? static_cast<size_t>(blockBytes) : 3000u) << c.story;
        {
            testing::FileSizeLimit limit(static_cast<rlim_t>(c.limit));
            ASSERT_TRUE(limit.ok());
            ExtractItem(state_, "sea.jpg", Work() + "sea.jpg", "");
        }
        EXPECT_EQ(Read(Work() + "sea.jpg"), complete) << c.story;
        EXPECT_EQ(ListFiles(Work()), withItem) << c.story << ": nothing else is left";
        DeleteFileQuiet(Work() + "sea.jpg");

        // Without an earlier item, nothing stands under its name.
        {
            testing::FileSizeLimit limit(static_cast<rlim_t>(c.limit));
            ASSERT_TRUE(limit.ok());
            ExtractItem(state_, "sea.jpg", Work() + "sea.jpg", "");
        }
        EXPECT_EQ(ListFiles(Work()), others) << c.story;
    }
}
#endif

TEST_F(ExtractItemTest, DecoderLibraryGoesIntoWorkFolderOnly) {
    const std::string decoder = PeImage(0x8664, 300);
    Write(root + "mpegdll.dll", decoder);
    Write(root + "runtime.scr", PeImage(0x8664, 20000));
    Write(root + "settings.ini", "[Set]\n");
    for (bool store : {false, true}) {
        ClosePackage(state_);
        DeleteFileQuiet(Work() + "MPEGDLL.DLL");
        BuildOptions o;
        o.runtimePath = root + "runtime.scr";
        o.settingsPath = root + "settings.ini";
        o.mediaFolder = root + "media";
        o.outPath = root + "program/dec.scr";
        o.decoderPath = root + "mpegdll.dll";
        o.store = store;
        ASSERT_TRUE(BuildPackage(o).ok());
        Start("dec.scr");
        EXPECT_EQ(PrepareDecoderLibrary(state_), Work() + "MPEGDLL.DLL") << store;
        EXPECT_EQ(Read(Work() + "MPEGDLL.DLL"), decoder) << store;
        EXPECT_FALSE(PathIsFile(root + "system/MPEGDLL.DLL"));
    }
}

using WorkFolderTest = PackageFixture;

// The runtime used to make a "tmp" subfolder that nothing wrote into, and left it behind empty.
TEST_F(WorkFolderTest, PrepareCreatesTheWorkFolderAndNothingBelowIt) {
    EXPECT_EQ(Work(), root + "temp\\Sarnix\\");
    EXPECT_EQ(state_.startup.systemFolder, root + "system\\");
    EXPECT_TRUE(PathIsFolder(Work()));
    EXPECT_FALSE(PathIsFolder(Work() + "tmp"));
}

TEST_F(WorkFolderTest, OnlyTheMutexOwnerEmptiesTheSharedFolder) {
    Write(Work() + "a.jpg", "a");
    CreateFolders(Work() + "tmp");  // as an earlier version left it
    Write(Work() + "tmp\\b.txt", "b");
    CreateFolders(Work() + "other");
    Write(Work() + "other\\c.txt", "c");
    Write(Work() + "locked.txt", "r");
    SetDosAttributes(Work() + "locked.txt", kAttrReadOnly);

    CleanWorkFolder(state_.startup);  // a second copy that ended at the mutex
    EXPECT_TRUE(PathIsFile(Work() + "a.jpg"));
    EXPECT_TRUE(PathIsFile(Work() + "tmp\\b.txt"));

    SetInstanceMutexOwner(true);
    CleanWorkFolder(state_.startup);
    EXPECT_TRUE(ListFiles(Work()).empty());
    EXPECT_FALSE(PathIsFolder(Work() + "tmp"));        // the runtime's own subfolder goes with its files
    EXPECT_TRUE(PathIsFolder(Work()));
    EXPECT_TRUE(PathIsFile(Work() + "other\\c.txt"));  // other subfolders are left as they are

    // A "tmp" holding something that cannot be deleted stays, with it.
    CreateFolders(Work() + "tmp\\kept");
    CleanWorkFolder(state_.startup);
    EXPECT_TRUE(PathIsFolder(Work() + "tmp\\kept"));
}

}  // namespace
}  // namespace velmor
