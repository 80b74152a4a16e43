#include <gtest/gtest.h>

#include <algorithm>

#include "core/code_page.h"
#include "core/text.h"
#include "package/media_lists.h"
#include "package/package_state.h"
#include "package/work_folder.h"
#include "package_fixture.h"

namespace velmor {
namespace {

TEST(ItemKey, IsTheEntryAfterItsLastBackslashOrColon) {
    const std::pair<const char*, const char*> cases[] = {
        {"(File) C:\\Pics\\sea.jpg", "sea.jpg"},      // tag and folders dropped with the path
        {"(File) sea.jpg", "(File) sea.jpg"},        // no "\" or ":": the whole entry, tag included
        {"sea**side.jpg", "sea**side.jpg"},          // "**" stays as the list spells it
        {"C:sea.jpg", "sea.jpg"},                    // a drive without a folder
        {"pics/sea.jpg", "pics/sea.jpg"},            // "/" does not separate here
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ItemKey(c.first), c.second) << c.first;
}

TEST(EntryFileName, IsTheNameAnItemHasEverywhere) {
    const std::pair<const char*, const char*> cases[] = {
        {"sea**side.jpg", "sea=side.jpg"},                 // "**" read as "="
        {"(File) sea.jpg", "sea.jpg"},                     // tag dropped
        {"(File) C:\\Pics\\sea.jpg", "sea.jpg"},           // and the folders
        {"sub\\banner.jpg", "banner.jpg"},
        {"sub/banner.jpg", "banner.jpg"},                  // "/" separates folders as "\" does
        {"(Favorites) pic.jpg", "(Favorites) pic.jpg"},    // a tag of folder entries: here part of the name
        {"(Resource) (External) a**b.txt", "a=b.txt"},     // as the list load extracts it
        {"MPEGDLL.DLL", "MPEGDLL.DLL"},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryFileName(c.first), c.second) << c.first;
}

using MediaListTest = PackageFixture;

TEST_F(MediaListTest, OnlyFlagZeroLeavesAnEntryOut) {
    state_.settingsFile.LoadFromText(
        "[Pictures]\na.jpg=1\nb.jpg=0\nc.jpg=\nd.jpg=x\nsea**side.jpg=1\n(File) C:\\p\\e.jpg=2\n");
    std::vector<std::string> list{"stale"};
    LoadMediaList(state_, "Pictures", list);
    EXPECT_EQ(list, (std::vector<std::string>{"a.jpg", "c.jpg", "d.jpg", "sea**side.jpg", "(File) C:\\p\\e.jpg"}));
    LoadMediaList(state_, "Video", list);  // a missing section gives an empty list
    EXPECT_TRUE(list.empty());
}

// Two packages open side by side in one process, each in its own state: each resolves its entries
// from its own program file into its own working folder, whichever was opened last.
TEST_F(MediaListTest, TwoPackagesOpenAtOnceEachResolveTheirOwnEntries) {
    ASSERT_TRUE(BuildWith("[Pictures]\nsea.jpg=1\n", {{"sea.jpg", "first sea"}}, false, "one.scr").ok());
    ASSERT_TRUE(BuildWith("[Pictures]\nsea.jpg=1\nsky.jpg=1\n",
                          {{"sea.jpg", "second sea, longer"}, {"sky.jpg", "sky"}}, false, "two.scr")
                    .ok());
    Start("one.scr");
    PackageState second;
    PrepareWorkFolder(second.startup, root + "temp2", root + "system");
    second.startup.programPath = root + "program/two.scr";
    LocatePackage(second);
    ASSERT_TRUE(second.startup.packageFound);
    second.settingsFile.Open(ToFsPath(second.startup.settingsPath).u8string());

    struct Case {
        const PackageState& package;
        const char* entry;
        const char* content;  // what the resolved file holds; nullptr: the entry is not usable
    };
    const Case cases[] = {
        {state_, "sea.jpg", "first sea"},
        {second, "sea.jpg", "second sea, longer"},
        {state_, "sky.jpg", nullptr},  // only the second package carries it
        {second, "sky.jpg", "sky"},
    };
    for (const Case& c : cases) {
        std::string entry = c.entry;
        const bool usable = ResolveEntry(c.package, entry);
        ASSERT_EQ(usable, c.content != nullptr) << c.entry;
        if (!usable) continue;
        EXPECT_EQ(Read(entry), c.content) << c.entry;
        EXPECT_EQ(entry.rfind(c.package.startup.workFolder, 0), 0u) << entry;
    }
    ClosePackage(second);
}

TEST_F(MediaListTest, ResourceEntriesAreExtractedAtLoadAndNotListed) {
    Result<BuildReport> r = BuildWith(
        "[Pictures]\na.jpg=1\n(Resource) banner.jpg=1\n(External) ext**x.txt=1\n(Resource) off.jpg=0\n",
        {{"a.jpg", "A"}, {"banner.jpg", "B"}, {"ext=x.txt", "E"}, {"off.jpg", "O"}}, false);
    ASSERT_TRUE(r.ok()) << r.error();
    Start("saver.scr");
    std::vector<std::string> list;
    LoadMediaList(state_, "Pictures", list);
    EXPECT_EQ(list, std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(Read(Work() + "banner.jpg"), "B");
    EXPECT_EQ(Read(Work() + "ext=x.txt"), "E");
    EXPECT_FALSE(PathIsFile(Work() + "off.jpg"));  // flag 0: neither listed nor extracted
    EXPECT_FALSE(PathIsFile(Work() + "a.jpg"));    // listed entries wait until the show reaches them
}

TEST_F(MediaListTest, ResourceEntriesWithoutPackageDoNothing) {
    state_.settingsFile.LoadFromText("[Music]\n(Resource) banner.jpg=1\nsong.mp3=1\n");
    std::vector<std::string> list;
    LoadMediaList(state_, "Music", list);
    EXPECT_EQ(list, std::vector<std::string>{"song.mp3"});
    EXPECT_TRUE(ListFiles(Work()).empty());
}

TEST_F(MediaListTest, ShuffleKeepsEveryEntryOnce) {
    // Twenty entries keep their order in one shuffle of 20!: a list that comes back as it went in
    // was not shuffled.
    std::vector<std::string> list;
    for (char c = 'a'; c < 'a' + 19; ++c) list.push_back(std::string(1, c));
    list.push_back("a");  // an entry listed twice stays twice
    std::vector<std::string> shuffled = list;
    ShuffleList(shuffled);
    EXPECT_NE(shuffled, list);
    std::sort(list.begin(), list.end());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
    std::vector<std::string> empty;
    ShuffleList(empty);
    EXPECT_TRUE(empty.empty());
}

struct ResolveCase {
    std::string entry;
    bool usable;
    std::string resolved;
    const char* why;
};

// Without a package the author's files lie beside the program and in the builder's folders.
TEST_F(MediaListTest, ResolvesEntriesWithoutPackage) {
    const std::string program = state_.startup.programFolder, builder = state_.startup.builderFolder;
    CreateFolders(root + "program/sample");
    CreateFolders(root + "builder/sample");
    Write(root + "program/sample/sea.jpg", "1");
    Write(root + "program/sample/sea=side.jpg", "1");
    Write(root + "builder/b.jpg", "1");
    Write(root + "builder/sample/bs.jpg", "1");
    Write(root + "program/p.jpg", "1");
    Write(root + "builder/both.jpg", "1");
    Write(root + "program/both.jpg", "1");
    Write(root + "media/m.jpg", "1");
    const std::string media = root + "media\\";
    const ResolveCase cases[] = {
        {"", false, "", "an empty entry"},
        {"http://example.invalid/a.jpg", true, "http://example.invalid/a.jpg", "web addresses are not checked"},
        {"(URL) http://example.invalid/a.jpg", true, "http://example.invalid/a.jpg", "URL tag removed"},
        {"http://x.invalid/?a**b", true, "http://x.invalid/?a=b", "\"**\" decoded first"},
        {media, true, media, "an existing folder"},
        {"(Favorites) " + media, true, media, "Favorites tag removed when the tagged folder is missing"},
        {root + "nowhere\\", false, root + "nowhere\\", "a missing folder"},
        {"(URL) " + root + "media/m.jpg", true, root + "media/m.jpg", "URL-tagged local file"},
        {"(URL) " + root + "media/none.jpg", false, root + "media/none.jpg", "URL-tagged missing file"},
        {"(File) " + root + "media/m.jpg", true, root + "media/m.jpg", "File tag without package: the path itself"},
        {"(Resource) surely-missing.jpg", false, "(Resource) surely-missing.jpg", "resource entries keep their tag"},
        {"sea.jpg", true, program + "sample\\sea.jpg", "first ProgramFolder + sample"},
        {"sea**side.jpg", true, program + "sample\\sea=side.jpg", "decoded before the search"},
        {"b.jpg", true, builder + "b.jpg", "then BuilderFolder"},
        {"bs.jpg", true, builder + "sample\\bs.jpg", "then BuilderFolder + sample"},
        {"p.jpg", true, program + "p.jpg", "then ProgramFolder"},
        {"both.jpg", true, builder + "both.jpg", "BuilderFolder before ProgramFolder"},
        {"none.jpg", false, program + "sample\\none.jpg", "not found: the form of the first step"},
        {"Z:\\nowhere\\x.jpg", false, "Z:\\nowhere\\x.jpg", "a path with a drive is not made relative"},
    };
    for (const ResolveCase& c : cases) {
        std::string entry = c.entry;
        EXPECT_EQ(ResolveEntry(state_, entry), c.usable) << c.why;
        EXPECT_EQ(entry, c.resolved) << c.why;
    }
}

// With a package every file entry is copied out of the program file into WorkFolder on first use.
TEST_F(MediaListTest, ResolvesEntriesFromThePackage) {
    const std::string settings =
        "[Pictures]\nsea**side.jpg=1\n(File) C:\\Pics\\sea.jpg=1\nplain.jpg=1\n";
    for (bool store : {false, true}) {
        SCOPED_TRACE(store ? "stored raw" : "zipped");
        ClosePackage(state_);
        for (const std::string& n : ListFiles(Work())) DeleteFileQuiet(Work() + n);
        Result<BuildReport> r = BuildWith(settings, {{"sea=side.jpg", "SS"}, {"sea.jpg", "S"}, {"plain.jpg", "P"}}, store);
        ASSERT_TRUE(r.ok()) << r.error();
        Start("saver.scr");
        const ResolveCase cases[] = {
            {"sea**side.jpg", true, Work() + "sea=side.jpg", "extracted under the item key sea**side.jpg"},
            {"(File) C:\\Pics\\sea.jpg", true, Work() + "sea.jpg", "File tag: item key sea.jpg"},
            {"plain.jpg", true, Work() + "plain.jpg", "a plain entry"},
            {"missing.jpg", false, Work() + "missing.jpg", "no stored block"},
            {"..", false, "..", "no file name: nothing outside WorkFolder"},
            {"http://example.invalid/", true, "http://example.invalid/", "web addresses need no package"},
        };
        for (const ResolveCase& c : cases) {
            std::string entry = c.entry;
            EXPECT_EQ(ResolveEntry(state_, entry), c.usable) << c.why;
            EXPECT_EQ(entry, c.resolved) << c.why;
        }
        EXPECT_EQ(Read(Work() + "sea=side.jpg"), "SS");
        EXPECT_EQ(Read(Work() + "sea.jpg"), "S");
    }
}

// An accented name is found whichever way the package was written: settings file and archive entry
// names in the ANSI code page (older Windows tools), in UTF-8 with or without the archive's UTF-8
// flag, or mixed; in the tail archive or as a stored item extracted on demand; and in a code page
// other than 1252 when the system's is another.
TEST_F(MediaListTest, AccentedNamesAreFoundWhicheverWayThePackageWasWritten) {
    // Windows-1251 for the letters of its upper half (C0..FF are U+0410..U+044F), 1252 elsewhere.
    struct Cyrillic : AnsiCodePage {
        std::string ToUtf8(const std::string& bytes) const override {
            std::string out;
            for (char c : bytes) {
                const auto u = static_cast<unsigned char>(c);
                const uint32_t cp = u >= 0xC0 ? 0x410 + (u - 0xC0) : u;
                out += cp < 0x80 ? std::string(1, c) : Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(cp)));
            }
            return out;
        }
        bool FromUtf8(const std::string&, std::string&) const override { return false; }
    } cyrillic;
    const std::string cafe1252 = "caf\xE9.jpg", cafe = "caf\xC3\xA9.jpg", short1251 = "\xEA\xEE\xF2.jpg";
    const std::string kot = "\xD0\xBA\xD0\xBE\xD1\x82.jpg";  // "кот.jpg", whose 1251 bytes are short1251
    struct Case {
        const char* why;
        std::string settingsName;  // the list entry's bytes in the settings file
        std::string entryName;     // the archive entry's bytes
        bool utf8Flag;
        bool storedItem;           // a stored block of its own rather than the tail archive
        const AnsiCodePage* codePage;
        std::string found;         // the file name in the working folder
    };
    const Case cases[] = {
        {"1252 settings, 1252 names", cafe1252, cafe1252, false, false, &Windows1252CodePage(), cafe},
        {"UTF-8 settings, 1252 names", cafe, cafe1252, false, false, &Windows1252CodePage(), cafe},
        {"1252 settings, flagged UTF-8 names", cafe1252, cafe, true, false, &Windows1252CodePage(), cafe},
        {"UTF-8 settings, UTF-8 names without the flag", cafe, cafe, false, false, &Windows1252CodePage(), cafe},
        {"1252 stored item", cafe1252, cafe1252, false, true, &Windows1252CodePage(), cafe},
        {"UTF-8 settings, 1252 stored item", cafe, cafe1252, false, true, &Windows1252CodePage(), cafe},
        {"1251 system: settings and names", short1251, short1251, false, false, &cyrillic, kot},
        {"1251 system: stored item", short1251, short1251, false, true, &cyrillic, kot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ClosePackage(state_);
        EmptyWorkFolder(state_.startup);
        const std::string prefix = Bytes(3000, 7);
        std::string program = prefix, settings = "[Pictures]\r\n" + c.settingsName + "=1\r\n";
        if (c.storedItem) {
            const std::string block = RawZipBytes({{c.entryName, "picture", c.utf8Flag}});
            program += block;
            settings += "[zippos]\r\n" + c.settingsName + "_1=" + std::to_string(prefix.size()) + "\r\n" +
                        c.settingsName + "_2=" + std::to_string(prefix.size() + block.size()) + "\r\n";
            program += PackageMarker() + "saver.ini**" + RawZipBytes({{"saver.ini", settings}});
        } else {
            program += PackageMarker() + "saver.ini**" +
                       RawZipBytes({{"saver.ini", settings}, {c.entryName, "picture", c.utf8Flag}});
        }
        Write(root + "program/saver.scr", program);
        Start("saver.scr", *c.codePage);
        std::vector<std::string> list;
        LoadMediaList(state_, "Pictures", list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(ResolveEntry(state_, list[0]));
        EXPECT_EQ(list[0], Work() + c.found);
        EXPECT_EQ(Read(Work() + c.found), "picture");
    }
}

// velmor-pack writes the settings file as the author wrote it and the names in UTF-8.
TEST_F(MediaListTest, AccentedNamesAreFoundInAPackageFromTheBuilder) {
    const std::string cafe = "caf\xC3\xA9.jpg";
    for (const std::string& settings : {"[Pictures]\n" + cafe + "=1\n", std::string("[Pictures]\ncaf\xE9.jpg=1\n")}) {
        for (bool store : {false, true}) {
            SCOPED_TRACE(std::string(IsValidUtf8(settings) ? "UTF-8" : "1252") + (store ? " stored raw" : " zipped"));
            ClosePackage(state_);
            EmptyWorkFolder(state_.startup);
            Result<BuildReport> r = BuildWith(settings, {{cafe, "C"}}, store);
            ASSERT_TRUE(r.ok()) << r.error();
            Start("saver.scr");
            std::string entry = cafe;
            EXPECT_TRUE(ResolveEntry(state_, entry));
            EXPECT_EQ(Read(entry), "C");
        }
    }
}

TEST_F(MediaListTest, PresentItemsAreNotExtractedAgainButMadeWritable) {
    Result<BuildReport> r = BuildWith("[Pictures]\na.jpg=1\n", {{"a.jpg", "stored"}}, false);
    ASSERT_TRUE(r.ok()) << r.error();
    Start("saver.scr");
    Write(Work() + "a.jpg", "already here");
    SetDosAttributes(Work() + "a.jpg", kAttrReadOnly);
    std::string entry = "a.jpg";
    EXPECT_TRUE(ResolveEntry(state_, entry));
    EXPECT_EQ(Read(entry), "already here");
    EXPECT_TRUE(DeleteFileQuiet(entry));  // attributes were reset, so the file can go
    entry = "a.jpg";
    EXPECT_TRUE(ResolveEntry(state_, entry));  // missing again: extracted again
    EXPECT_EQ(Read(entry), "stored");
}

}  // namespace
}  // namespace velmor
