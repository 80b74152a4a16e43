#include <gtest/gtest.h>

#include <random>

#include "package/media_lists.h"
#include "package_fixture.h"
#include "tests/support/cyrillic_code_page.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/jpeg_writer.h"

namespace velmor {
namespace {

class BuilderTest : public PackageFixture {
protected:
    // A build of root's runtime.scr and media folder with the settings file and output named.
    BuildOptions Options(const std::string& settingsName, const std::string& outName) const {
        BuildOptions o;
        o.runtimePath = root + "runtime.scr";
        o.settingsPath = root + settingsName;
        o.mediaFolder = root + "media";
        o.outPath = root + outName;
        return o;
    }
};

// The builder read a settings file that is not UTF-8 in Windows-1252 while the runtime and the check
// read it in the system's ANSI code page: on a Cyrillic system an entry such as "Привет.jpg" was
// decoded to other letters, found no media file, and the build was refused.
TEST_F(BuilderTest, ReadsTheSettingsFileInTheCodePageTheRuntimeReadsItIn) {
    const testing::CyrillicCodePage cyrillic;
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.jpg";  // as UTF-8
    const std::string settings = "[Pictures]\r\n\xCF\xF0\xE8\xE2\xE5\xF2.jpg=1\r\n";        // as the author's 1251 file
    Write(root + "runtime.scr", Bytes(20000, 1));
    Write(root + "settings.ini", settings);
    Write(root + "media/" + privet, Bytes(500, 2));
    BuildOptions o = Options("settings.ini", "program/saver.scr");
    o.codePage = &cyrillic;
    Result<BuildReport> r = BuildPackage(o);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->items.size(), 1u);
    EXPECT_EQ(r->items[0].fileName, privet);

    Result<PackageDescription> d = DescribePackage(o.outPath, cyrillic);
    ASSERT_TRUE(d.ok()) << d.error();
    ASSERT_EQ(d->items.size(), 1u);
    EXPECT_EQ(d->items[0].fileName, privet);

    // The runtime on the same system finds the item's records and the item.
    Start("saver.scr", cyrillic);
    ASSERT_TRUE(state_.startup.packageFound);
    EXPECT_EQ(state_.settingsFile.ReadInteger("zippos", privet + "_1", 0), r->items[0].start);
    ExtractItem(state_, privet, Work() + privet, "");
    EXPECT_EQ(Read(Work() + privet), Bytes(500, 2));
}

TEST_F(BuilderTest, RoundTripThroughLocatorListAndExtract) {
    const std::string settings =
        "[Set]\nImageInterval=5\nSplashImage=splash.jpg\n[Pictures]\na.jpg=1\nsea**side.jpg=1\nskip.jpg=0\n"
        "http://example.invalid/x.jpg=1\n(Resource) banner.jpg=1\n[Music]\nsong.wav=1\n";
    Write(root + "readme.txt", "Read me");
    Write(root + "runtime.scr", Bytes(20000, 1));
    Write(root + "settings.ini", settings);
    const std::vector<std::pair<std::string, std::string>> media = {
        {"a.jpg", Bytes(70000, 2)}, {"sea=side.jpg", Bytes(100, 3)}, {"banner.jpg", "B"},
        {"song.wav", Bytes(5000, 4)}, {"splash.jpg", "S"}};
    for (const auto& m : media) Write(root + "media/" + m.first, m.second);
    BuildOptions o = Options("settings.ini", "program/saver.scr");
    o.extras = {root + "readme.txt"};
    int progressCalls = 0;
    o.progress = [&](uint64_t done, uint64_t total, const std::string&) {
        ++progressCalls;
        EXPECT_LE(done, total);
        return true;
    };
    Result<BuildReport> r = BuildPackage(o);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->items.size(), 5u);  // skip.jpg (flag 0) and the web address are not stored
    EXPECT_EQ(progressCalls, 5);
    EXPECT_FALSE(PathIsFile(o.outPath + ".part"));
    EXPECT_EQ(Read(o.outPath).substr(0, 20000), Bytes(20000, 1));  // the runtime comes first, unchanged

    Result<PackageDescription> d = DescribePackage(o.outPath);
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(d->settingsName, "settings.ini");
    ASSERT_EQ(d->tailEntries.size(), 2u);
    EXPECT_EQ(d->tailEntries[1].name, "readme.txt");
    ASSERT_EQ(d->items.size(), 5u);

    Result<UnzipReport> x = ExtractPackage(o.outPath, root + "unpacked");
    ASSERT_TRUE(x.ok()) << x.error();
    EXPECT_TRUE(x->skipped.empty());
    for (const auto& m : media) EXPECT_EQ(Read(root + "unpacked/" + m.first), m.second) << m.first;
    EXPECT_EQ(Read(root + "unpacked/readme.txt"), "Read me");

    Start("saver.scr");
    ASSERT_TRUE(state_.startup.packageFound);
    EXPECT_EQ(state_.settingsFile.ReadInteger("Set", "ImageInterval", 0), 5);
    std::vector<std::string> pictures;
    LoadMediaList(state_, "Pictures", pictures);
    EXPECT_EQ(pictures, (std::vector<std::string>{"a.jpg", "sea**side.jpg", "http://example.invalid/x.jpg"}));
    EXPECT_EQ(Read(Work() + "banner.jpg"), "B");
    EXPECT_EQ(Read(Work() + "readme.txt"), "Read me");
    std::string splash = "splash.jpg";
    ASSERT_TRUE(ResolveEntry(state_, splash));
    EXPECT_EQ(Read(splash), "S");
}

TEST_F(BuilderTest, RefusesAndLeavesNoOutputFile) {
    struct Case {
        std::string settingsName;
        std::string settings;
        std::string extra;  // size of an extra file of incompressible bytes, "" for none
        std::string runtimeTail;
        const char* message;  // part of the error
    } cases[] = {
        {"s.ini", "[Pictures]\nmissing.jpg=1\n", "", "", "missing media file: missing.jpg"},
        {"a**b.ini", "[Set]\n", "", "", "holds \"**\""},
        {"s.ini", "[Set]\n", "200000", "", "must fit in the last 150000 bytes"},
        {"s.ini", "[Set]\n", "", "#sarnix#x.ini**", "already carries a package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Write(root + "runtime.scr", Bytes(1000, 5) + c.runtimeTail);
        // Windows cannot even name a file with "*"; the name alone is refused, before any read.
        if (c.settingsName.find('*') == std::string::npos) Write(root + c.settingsName, c.settings);
        BuildOptions o = Options(c.settingsName, "out.scr");
        if (!c.extra.empty()) {
            std::string noise(static_cast<size_t>(std::stoi(c.extra)), '\0');
            uint32_t x = 12345;
            for (char& ch : noise) ch = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
            Write(root + "big.bin", noise);
            o.extras = {root + "big.bin"};
        }
        Result<BuildReport> r = BuildPackage(o);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
        EXPECT_FALSE(PathIsFile(o.outPath));
        EXPECT_FALSE(PathIsFile(o.outPath + ".part"));
    }
}

// An author who cancels a build gets no package and no half-written file, and the package an
// earlier build left under that name stays as it was.
TEST_F(BuilderTest, AStoppedBuildLeavesNoFileAndKeepsTheEarlierPackage) {
    Write(root + "runtime.scr", Bytes(1000, 5));
    Write(root + "s.ini", "[Pictures]\na.jpg=1\nb.jpg=1\nc.jpg=1\n");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Write(root + "media/" + name, Bytes(3000, 7));
    Write(root + "out.scr", "the earlier package");
    BuildOptions o = Options("s.ini", "out.scr");
    std::vector<std::string> stored;
    o.progress = [&](uint64_t, uint64_t, const std::string& item) {
        stored.push_back(item);
        return stored.size() < 2;
    };
    Result<BuildReport> r = BuildPackage(o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), kBuildStopped);
    EXPECT_EQ(stored, (std::vector<std::string>{"a.jpg", "b.jpg"})) << "nothing is stored after the stop";
    EXPECT_FALSE(PathIsFile(o.outPath + ".part"));
    EXPECT_EQ(Read(o.outPath), "the earlier package");
}

#ifndef _WIN32
// A disk that fills while a song's block is written fails the build with the writer's error: no
// package is reported, no partial file stays, and the package an earlier build left stays as it was.
TEST_F(BuilderTest, ADiskFullWhileStoringAnItemFailsTheBuild) {
    Write(root + "runtime.scr", Bytes(1000, 5));
    Write(root + "s.ini", "[Music]\nsong.mp3=1\n");
    Write(root + "media/song.mp3", "ID3" + Bytes(3 * kStoredZipBlockBytes, 8));
    Write(root + "out.scr", "the earlier package");
    BuildOptions o = Options("s.ini", "out.scr");
    Result<BuildReport> r = Error("not built");
    {
        testing::FileSizeLimit limit(2 * kStoredZipBlockBytes);
        ASSERT_TRUE(limit.ok());
        r = BuildPackage(o);
    }
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("cannot write the ZIP archive"), std::string::npos) << r.error();
    EXPECT_FALSE(PathIsFile(o.outPath + ".part"));
    EXPECT_EQ(Read(o.outPath), "the earlier package");
}
#endif

// The picture option (photos scaled down, HEIF converted) goes through replacePicture: the package
// stores the replacement, a picture whose format changes is renamed, keeping its place in the list
// and its own caption, interval and styles, and nothing of the author's changes.
TEST_F(BuilderTest, ReplacedPicturesAreStoredRenamedWithTheirOwnSettings) {
    const std::string settings =
        "[Pictures]\nfirst.jpg=1\nphone.heic=1\nbig.jpg=1\nscan.heic=1\nscan.jpg=1\n[captions]\nphone.heic=At sea\n"
        "[effects]\nphone.heic=5,6,\n[intervals]\nscan.heic=9\n";
    Write(root + "runtime.scr", Bytes(1000, 5));
    Write(root + "saver.ini", settings);
    for (const char* name : {"first.jpg", "phone.heic", "big.jpg", "scan.heic", "scan.jpg"}) Write(root + "media/" + name, name);
    BuildOptions o = Options("saver.ini", "program/out.scr");
    std::vector<std::string> asked;
    o.replacePicture = [&](const std::string& source) -> std::optional<PictureReplacement> {
        const std::string name = source.substr(source.find_last_of("\\/") + 1);
        asked.push_back(name);
        if (name == "first.jpg" || name == "scan.jpg") return std::nullopt;  // small enough
        return PictureReplacement{"jpeg of " + name, ".jpg"};
    };
    Result<BuildReport> r = BuildPackage(o);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(asked, (std::vector<std::string>{"first.jpg", "phone.heic", "big.jpg", "scan.heic", "scan.jpg"}));

    Start("out.scr");
    ASSERT_TRUE(state_.startup.packageFound);
    std::vector<std::string> pictures;
    LoadMediaList(state_, "Pictures", pictures);
    // scan.jpg is the author's other picture: the converted scan.heic takes the whole name.
    EXPECT_EQ(pictures, (std::vector<std::string>{"first.jpg", "phone.jpg", "big.jpg", "scan.heic.jpg", "scan.jpg"}));
    const IniStore& ini = state_.settingsFile;
    EXPECT_EQ(ini.ReadString("captions", "phone.jpg", ""), "At sea");
    EXPECT_FALSE(ini.KeyExists("captions", "phone.heic"));
    EXPECT_EQ(ini.ReadString("effects", "phone.jpg", ""), "5,6,");
    EXPECT_EQ(ini.ReadString("intervals", "scan.heic.jpg", ""), "9");
    for (const auto& [entry, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"phone.jpg", "jpeg of phone.heic"}, {"big.jpg", "jpeg of big.jpg"},
             {"scan.heic.jpg", "jpeg of scan.heic"}, {"first.jpg", "first.jpg"}}) {
        std::string path = entry;
        ASSERT_TRUE(ResolveEntry(state_, path)) << entry;
        EXPECT_EQ(Read(path), bytes) << entry;
    }
    EXPECT_EQ(Read(root + "saver.ini"), settings);
    EXPECT_EQ(Read(root + "media/big.jpg"), "big.jpg");
    EXPECT_FALSE(PathIsFile(root + "media/phone.jpg"));
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(PathIsFile(o.outPath + ".picture" + std::to_string(i)));
}

TEST_F(BuilderTest, RefusesAMarkerTextInsideTheWindowBeforeTheTail) {
    // A stored item whose bytes hold the marker text would be found instead of the real tail.
    Result<BuildReport> r = BuildWith("[Pictures]\nm.txt=1\n", {{"m.txt", "xx#sarnix#xx"}}, true);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("marker text occurs"), std::string::npos) << r.error();
    EXPECT_FALSE(PathIsFile(root + "program/saver.scr"));
}

TEST_F(BuilderTest, StoreMarksItemsRawAndRebuildReplacesTheOutput) {
    for (bool store : {false, true}) {
        Result<BuildReport> r = BuildWith("[Pictures]\na.jpg=1\n", {{"a.jpg", "picture"}}, store);
        ASSERT_TRUE(r.ok()) << r.error();
        Result<PackageDescription> d = DescribePackage(root + "program/saver.scr");
        ASSERT_TRUE(d.ok()) << d.error();
        ASSERT_EQ(d->items.size(), 1u);
        EXPECT_EQ(d->items[0].notzip, store);
        if (store) {
            EXPECT_EQ(d->items[0].end - d->items[0].start, 7);
        }
    }
}

// Deflating a photo gains under 1 % and cost most of a build's time (and the check's, inflating it
// again): items whose bytes are compressed already go into their ZIP block stored, decided by their
// content, not their name; everything else is still deflated. Either way the package tool and the
// runtime get the author's bytes back.
TEST_F(BuilderTest, CompressedItemsAreStoredInTheirZipBlockAndOthersDeflated) {
    std::mt19937 gen(7);
    std::string noise(30000, '\0');
    for (char& c : noise) c = static_cast<char>(gen());
    JpegWriting w;
    w.width = 64;
    w.height = 48;
    w.quality = 92;
    const std::string photo = WriteJpeg(w, [&](int y, unsigned char* row) {
        for (int x = 0; x < 3 * w.width; ++x) row[x] = static_cast<unsigned char>(x * 2 + y * 3 + gen() % 64);
    });
    std::string text;
    for (int i = 0; i < 400; ++i) text += "A caption for picture " + std::to_string(i) + " of the show.\r\n";
    const std::string png = "\x89PNG\r\n\x1A\n" + std::string(5000, 'p');
    const struct {
        const char* name;
        std::string bytes;
        bool stored;
    } cases[] = {
        {"photo.jpg", photo, true},      // a real JPEG: its tables alone would deflate a little
        {"notes.txt", text, false},      // text deflates well
        {"caption.jpg", text, false},    // text under a picture's name: the bytes decide
        {"image.png", png, true},        // a PNG's data is compressed, whatever its filler looks like here
        {"song.mp3", "ID3" + noise, true},
        {"noise.bin", noise, true},      // no known format, but deflate cannot shrink it
        {"empty.txt", "", true},
    };
    std::string settings = "[Pictures]\n";
    std::vector<std::pair<std::string, std::string>> media;
    for (const auto& c : cases) {
        settings += std::string(c.name) + "=1\n";
        media.emplace_back(c.name, c.bytes);
    }
    Result<BuildReport> r = BuildWith(settings, media, false);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->items.size(), std::size(cases));
    const std::string package = root + "program/saver.scr";
    for (size_t i = 0; i < std::size(cases); ++i) {
        Result<std::vector<ZipEntryInfo>> entries = ListZip(package, {r->items[i].start, r->items[i].end});
        ASSERT_TRUE(entries.ok()) << entries.error();
        ASSERT_EQ(entries->size(), 1u) << cases[i].name;
        EXPECT_EQ((*entries)[0].stored, cases[i].stored) << cases[i].name;
        EXPECT_FALSE(r->items[i].notzip) << cases[i].name;  // a ZIP block either way
    }

    Result<UnzipReport> x = ExtractPackage(package, root + "unpacked");
    ASSERT_TRUE(x.ok()) << x.error();
    EXPECT_TRUE(x->skipped.empty());
    Start("saver.scr");
    ASSERT_TRUE(state_.startup.packageFound);
    for (const auto& c : cases) {
        EXPECT_EQ(Read(root + "unpacked/" + c.name), c.bytes) << c.name;
        std::string entry = c.name;
        ASSERT_TRUE(ResolveEntry(state_, entry)) << c.name;
        EXPECT_EQ(Read(entry), c.bytes) << c.name;
    }
}

// Whatever form an entry has, the builder stores its item under the name the runtime looks for.
TEST_F(BuilderTest, BuilderAndRuntimeAgreeOnEveryEntrysFileName) {
    struct Case {
        const char* entry;
        const char* media;  // the author's file, named as the entry's file name
    };
    const Case cases[] = {
        {"(Favorites) p1.jpg", "(Favorites) p1.jpg"},  // the tag marks folders only
        {"sub/p2.jpg", "p2.jpg"},
        {"sub\\p3.jpg", "p3.jpg"},
        {"(File) C:\\Pics\\p4.jpg", "p4.jpg"},
        {"(File) p5.jpg", "p5.jpg"},
        {"p**6.jpg", "p=6.jpg"},
    };
    std::string settings = "[Pictures]\n";
    std::vector<std::pair<std::string, std::string>> media;
    for (const Case& c : cases) {
        settings += std::string(c.entry) + "=1\n";
        media.emplace_back(c.media, std::string("content of ") + c.entry);
    }
    for (bool store : {false, true}) {
        ClosePackage(state_);  // the program file is built anew
        EmptyWorkFolder(state_.startup);
        Result<BuildReport> r = BuildWith(settings, media, store);
        ASSERT_TRUE(r.ok()) << r.error();
        Result<PackageDescription> d = DescribePackage(root + "program/saver.scr");
        ASSERT_TRUE(d.ok()) << d.error();
        ASSERT_EQ(d->items.size(), std::size(cases));
        Start("saver.scr");
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(d->items[i].fileName, cases[i].media) << cases[i].entry;
            std::string entry = cases[i].entry;
            ASSERT_TRUE(ResolveEntry(state_, entry)) << cases[i].entry << (store ? " stored raw" : " zipped");
            EXPECT_EQ(entry, Work() + cases[i].media);
            EXPECT_EQ(Read(entry), std::string("content of ") + cases[i].entry);
        }
    }
}

// The runtime can only load a decoder library built for its own machine.
TEST_F(BuilderTest, RefusesADecoderLibraryOfAnotherArchitecture) {
    const std::string runtime = root + "runtime.scr", decoder = root + "mpegdll.dll";
    struct Case {
        std::string runtimeBytes, decoderBytes;
        std::string message;  // part of the error; empty: packed
    };
    const Case cases[] = {
        {PeImage(0x8664, 20000), PeImage(0x8664, 300), ""},
        {PeImage(0x014C, 20000), PeImage(0x014C, 300), ""},
        {PeImage(0x014C, 20000), PeImage(0x8664, 300),
         decoder + " is built for 64-bit x86-64, the runtime " + runtime + " for 32-bit x86"},
        {PeImage(0x8664, 20000), PeImage(0x014C, 300),
         decoder + " is built for 32-bit x86, the runtime " + runtime + " for 64-bit x86-64"},
        {PeImage(0x8664, 20000), "MZ and nothing more", decoder + " is no Windows library"},
        {Bytes(20000, 1), PeImage(0x8664, 300), runtime + " is no Windows program"},
    };
    Write(root + "settings.ini", "[Set]\n");
    for (const Case& c : cases) {
        DeleteFileQuiet(root + "out.scr");
        Write(runtime, c.runtimeBytes);
        Write(decoder, c.decoderBytes);
        BuildOptions o;
        o.runtimePath = runtime;
        o.settingsPath = root + "settings.ini";
        o.mediaFolder = root + "media";
        o.outPath = root + "out.scr";
        o.decoderPath = decoder;
        Result<BuildReport> r = BuildPackage(o);
        if (c.message.empty()) {
            EXPECT_TRUE(r.ok()) << r.error();
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.message;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
        EXPECT_FALSE(PathIsFile(o.outPath));
    }
}

// Windows names "Äpfel.jpg" and "äpfel.jpg" one file, and the settings file one key: one item.
TEST_F(BuilderTest, NamesThatDifferOnlyInCaseAreOneItem) {
    Result<BuildReport> r = BuildWith("[Pictures]\n\xC3\x84pfel.jpg=1\n\xC3\xA4pfel.jpg=1\n", {{"\xC3\x84pfel.jpg", "A"}}, false);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->items.size(), 1u);
}

}  // namespace
}  // namespace velmor
