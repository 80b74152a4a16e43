// velmor-pack check: each thing the runtime would skip or get wrong is found once, with the entry
// it is about named; a clean package reports nothing. Every row starts from the clean package and
// breaks one thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "package/executable_machine.h"
#include "package/package_builder.h"
#include "package/package_files.h"
#include "package/package_locator.h"
#include "package/zip_archive.h"
#include "package_check.h"
#include "picture/codecs.h"
#include "settings/setting_keys.h"
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmor {
namespace {

using pack::CheckReport;
using pack::Finding;

// A file that reads as a Windows program or library for the given machine.
std::string PeFile(uint16_t machine) {
    std::string bytes(512, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = static_cast<char>(0x80);
    bytes.replace(0x80, 4, std::string("PE\0\0", 4));
    bytes[0x84] = static_cast<char>(machine & 0xFF);
    bytes[0x85] = static_cast<char>(machine >> 8);
    return bytes;
}

#ifdef _WIN32
// On Windows the check opens MP3s with the packaged decoder library itself, so the package carries
// the real one built beside this program, and the runtime says this process's machine.
constexpr uint16_t kRuntimeMachine = sizeof(void*) == 8 ? kMachineX64 : kMachineX86;
constexpr uint16_t kOtherMachine = sizeof(void*) == 8 ? kMachineX86 : kMachineX64;
std::string DecoderLibrary() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    std::string data;
    EXPECT_TRUE(ReadWholeFile(folder.substr(0, folder.find_last_of('\\') + 1) + "mpegdll.dll", data));
    return data;
}
#else
constexpr uint16_t kRuntimeMachine = kMachineX64;
constexpr uint16_t kOtherMachine = kMachineX86;
std::string DecoderLibrary() { return PeFile(kMachineX64); }
#endif

// A BMP header that claims 20000 x 20000 pixels: refused before anything is allocated.
std::string OversizedBmp() {
    std::string b(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    b[26] = 1;
    b[28] = 24;
    return b;
}

// The builder refuses a decoder library of another machine than the runtime, so a package carrying
// one (made by hand or by an older builder) is made here: the library is stored raw, and the machine
// field of its PE header is rewritten in place inside the package.
void MakeStoredDecoderForeign(const BuildOptions& o, const BuildReport& built) {
    const auto item = std::find_if(built.items.begin(), built.items.end(),
                                   [](const StoredItem& i) { return i.key == "MPEGDLL.DLL"; });
    ASSERT_NE(item, built.items.end());
    ASSERT_TRUE(item->notzip);
    UniqueFile f = OpenFileUtf8(o.outPath, "r+b");
    ASSERT_TRUE(f);
    unsigned char field[4] = {};
    ASSERT_TRUE(SeekFile(f.get(), static_cast<uint64_t>(item->start) + 0x3C));
    ASSERT_EQ(std::fread(field, 1, 4, f.get()), 4u);
    const uint64_t header = field[0] | (field[1] << 8) | (field[2] << 16) | (static_cast<uint64_t>(field[3]) << 24);
    ASSERT_LT(static_cast<int64_t>(header) + 6, item->end - item->start);
    const unsigned char machine[2] = {static_cast<unsigned char>(kOtherMachine & 0xFF),
                                      static_cast<unsigned char>(kOtherMachine >> 8)};
    ASSERT_TRUE(SeekFile(f.get(), static_cast<uint64_t>(item->start) + header + 4));
    ASSERT_EQ(std::fwrite(machine, 1, 2, f.get()), 2u);
    ASSERT_EQ(std::fclose(f.release()), 0);
}

// The test data: where ctest says, else the source tree the build was configured from, so the
// program also runs by hand.
std::string ReadData(const std::string& name) {
    const char* root = std::getenv("VELMOR_TEST_DATA");
    std::string data;
    EXPECT_TRUE(ReadWholeFile((root ? std::string(root) : std::string(VELMOR_SOURCE_DIR) + "/tests/data") + "/" + name, data)) << name;
    return data;
}

// Section "Set" last, so that rows can add their keys to it; the sections the rows add again join
// the ones here.
const char kCleanSettings[] =
    "[Pictures]\n"
    "good.png=1\n"
    "good.jpg=1\n"
    "[Music]\n"
    "song.mp3=1\n"
    "[captions]\n"
    "good.png=Hello\n"
    "[intervals]\n"
    "good.png=4\n"
    "[Set]\n"
    "ImageInterval=5\n";

class PackCheck : public ::testing::Test {
public:
    void SetUp() override {
        Bitmap24 picture(8, 6);
        picture.Fill(0x336699);
        ASSERT_TRUE(SavePng(folder.file("good.png"), picture));
        Put("good.jpg", ReadData("pictures/baseline.jpg"));
        Put("song.mp3", ReadData("music/tone-mono.mp3"));
        Put("velmor.scr", PeFile(kRuntimeMachine));
        Put("mpegdll.dll", DecoderLibrary());
    }

    void Put(const std::string& name, const std::string& data) { ASSERT_TRUE(WriteWholeFile(folder.file(name), data)); }
    std::string Read(const std::string& name) {
        std::string data;
        EXPECT_TRUE(ReadWholeFile(folder.file(name), data));
        return data;
    }

    BuildOptions Options(const std::string& settings) {
        Put("saver.ini", settings);
        BuildOptions o;
        o.runtimePath = folder.file("velmor.scr");
        o.settingsPath = folder.file("saver.ini");
        o.mediaFolder = folder.folder();
        o.decoderPath = folder.file("mpegdll.dll");
        o.outPath = folder.file("my.scr");
        o.leaveOutMissingMedia = true;
        return o;
    }

    // Adds a listed picture whose stored block starts inside the file and ends inside the package
    // tail. The stored items come before the tail, so a package built from the same sources first
    // tells where the tail will begin.
    void PointBlockIntoTail(const BuildOptions& o, const std::string& name) {
        BuildOptions probe = o;
        probe.outPath = folder.file("probe.scr");
        Result<BuildReport> built = BuildPackage(probe);
        ASSERT_TRUE(built) << built.error();
        Result<PackageDescription> d = DescribePackage(probe.outPath);
        ASSERT_TRUE(d) << d.error();
        ASSERT_LT(d->markerOffset + 8, d->fileSize);
        Put("saver.ini", Read("saver.ini") + "[Pictures]\n" + name + "=1\n[zippos]\n" + name + "_1=100\n" + name +
                             "_2=" + std::to_string(d->markerOffset + 8) + "\n");
    }

    using AfterBuild = std::function<void(const BuildOptions&, const BuildReport&)>;
    CheckReport CheckBuilt(const BuildOptions& o, const AfterBuild& afterBuild = nullptr) {
        Result<BuildReport> built = BuildPackage(o);
        EXPECT_TRUE(built) << (built ? "" : built.error());
        if (built && afterBuild) afterBuild(o, *built);
        Result<CheckReport> r = pack::CheckPackage(o.outPath);
        EXPECT_TRUE(r) << (r ? "" : r.error());
        return r ? *r : CheckReport{};
    }

    testing::TempFolder folder{"velmor-pack-check"};
};

std::string Describe(const CheckReport& r) {
    std::string text;
    for (const Finding& f : r.findings) text += "\n  " + f.kind + ": " + f.where + ": " + f.message;
    return text;
}

TEST_F(PackCheck, CleanPackageReportsNothing) {
    CheckReport r = CheckBuilt(Options(kCleanSettings));
    EXPECT_TRUE(r.findings.empty()) << Describe(r);
    EXPECT_EQ(r.pictures, 2);
    EXPECT_EQ(r.music, 1);
    // Before building, the same sources report nothing either.
    BuildOptions o = Options(kCleanSettings);
    Result<CheckReport> before = pack::CheckSources(o);
    ASSERT_TRUE(before) << before.error();
    EXPECT_TRUE(before->findings.empty()) << Describe(*before);
}

TEST_F(PackCheck, EachProblemIsFoundOnceWithItsEntry) {
    struct Case {
        const char* story;
        std::string extraSettings;            // lines appended to the clean settings (sections may repeat)
        std::function<void(PackCheck&, BuildOptions&)> change;  // further changes to the sources
        const char* kind;
        const char* where;                    // part of the finding's place
        PackCheck::AfterBuild afterBuild = nullptr;  // changes to the built package
        const char* says = "";                // part of the finding's message
    };
    const std::vector<Case> cases = {
        {"a picture whose file is missing", "[Pictures]\ngone.png=1\n", nullptr, "entry", "[Pictures] gone.png"},
        {"a picture nothing decodes", "[Pictures]\nbroken.jpg=1\n",
         [](PackCheck& t, BuildOptions&) { t.Put("broken.jpg", "this is no JPEG"); }, "picture", "broken.jpg"},
        {"a picture over the pixel limit, told with the limit and the way out", "[Pictures]\nhuge.bmp=1\n",
         [](PackCheck& t, BuildOptions&) { t.Put("huge.bmp", OversizedBmp()); }, "picture", "huge.bmp", nullptr,
         "20000 x 20000 pixels: over the limit of 100 megapixels; scale it down"},
        {"a picture of a kind no decoder knows", "[Pictures]\nnotes.xyz=1\n",
         [](PackCheck& t, BuildOptions&) { t.Put("notes.xyz", "text"); }, "picture", "notes.xyz"},
        {"a splash picture that is missing", "ShowSplash=1\nSplashImage=splash.png\n", nullptr, "entry",
         "SplashImage=splash.png"},
        {"MP3 music that is no MPEG audio", "[Music]\nfake.mp3=1\n",
         [](PackCheck& t, BuildOptions&) { t.Put("fake.mp3", std::string(4096, 'x')); }, "music", "fake.mp3"},
        {"music no player of its kind opens", "[Music]\ntune.ogg=1\n",
         [](PackCheck& t, BuildOptions&) { t.Put("tune.ogg", "OggS"); }, "music", "tune.ogg"},
        {"MP3 music without a decoder library", "", [](PackCheck&, BuildOptions& o) { o.decoderPath.clear(); },
         "decoder", "MPEGDLL.DLL"},
        {"a decoder library of the other architecture", "", [](PackCheck&, BuildOptions& o) { o.store = true; },
         "decoder", "MPEGDLL.DLL", MakeStoredDecoderForeign},
        {"a style number past 150 in the effect list", "useeffects=5,151,\n", nullptr, "effects",
         "useeffects"},
        {"the last number without its comma", "useeffects=5,6\n", nullptr, "effects", "useeffects"},
        {"a style 0 in section effects", "[effects]\ngood.png=0,\n", nullptr, "effects", "[effects] good.png"},
        {"an effects key for a picture not in the list", "[effects]\nother.png=5,\n", nullptr, "section",
         "[effects] other.png"},
        {"a caption for a picture not in the list", "[captions]\nother.jpg=Hi\n", nullptr, "section",
         "[captions] other.jpg"},
        {"an interval for a picture not in the list", "[intervals]\nother.png=5\n", nullptr, "section",
         "[intervals] other.png"},
        {"an interval that never fires", "[Pictures]\nsecond.png=1\n[intervals]\nsecond.png=0\n", [](PackCheck& t, BuildOptions&) { t.Put("second.png", t.Read("good.png")); }, "setting", "[intervals] second.png"},
        {"a speed outside 1..5", "EffectSpeed2=9\n", nullptr, "setting", "EffectSpeed2"},
        {"a caption position that is no number", "[Caption]\nPosition=seven\n", nullptr, "setting", "Position"},
        {"a caption source past the last one", "[Caption]\nCaptionSource=5\n", nullptr, "setting", "CaptionSource"},
        {"an upright switch that is neither 0 nor 1", "AutoRotate=2\n", nullptr, "setting", "AutoRotate"},
        {"a monitor mode past 2", "MonitorMode=3\n", nullptr, "setting", "MonitorMode"},
        {"a black monitor list naming no monitor", "MonitorsBlack=2,second\n", nullptr, "setting", "MonitorsBlack"},
        {"an interval that is no number, so the picture silently takes ImageInterval",
         "[Pictures]\nsecond.png=1\n[intervals]\nsecond.png=abc\n",
         [](PackCheck& t, BuildOptions&) { t.Put("second.png", t.Read("good.png")); }, "setting",
         "[intervals] second.png=abc"},
        {"a stored block whose end lies inside the package tail", "",
         [](PackCheck& t, BuildOptions& o) { t.PointBlockIntoTail(o, "extra.png"); }, "block", "extra.png"},
        {"a misspelt section, whose pictures the show never sees", "[Picture]\nother.png=1\n", nullptr, "section",
         "[Picture]", nullptr, "did you mean [Pictures]?"},
        {"a section nothing is near", "[Holiday]\nnote=1\n", nullptr, "section", "[Holiday]", nullptr,
         "reads no section of this name"},
        {"a misspelt interval key", "ImageIntervall=3\n", nullptr, "key", "[Set] ImageIntervall", nullptr,
         "did you mean ImageInterval?"},
        {"a misspelt music switch", "PlayMusik=1\n", nullptr, "key", "[Set] PlayMusik", nullptr,
         "did you mean PlayMusic?"},
        {"two letters swapped", "[Caption]\nFontSzie=12\n", nullptr, "key", "[Caption] FontSzie", nullptr,
         "did you mean FontSize?"},
        {"a caption key in the show's section", "FontName=Arial\n", nullptr, "key", "[Set] FontName", nullptr,
         "did you mean [Caption] FontName?"},
        {"a stored block whose records point outside the file",
         "[Pictures]\nextra.png=1\n[zippos]\nextra.png_1=100\nextra.png_2=999999999\n", nullptr, "block",
         "extra.png"},
    };
    // Each row runs to its end whatever the others find, so a fault shows every row it breaks.
    const auto check = [&](const Case& c) {
        SetUp();
        BuildOptions o = Options(kCleanSettings + c.extraSettings);
        if (c.change) c.change(*this, o);
        CheckReport r = CheckBuilt(o, c.afterBuild);
        ASSERT_EQ(r.findings.size(), 1u) << Describe(r);
        EXPECT_EQ(r.findings[0].kind, c.kind) << Describe(r);
        EXPECT_NE(r.findings[0].where.find(c.where), std::string::npos) << Describe(r);
        EXPECT_NE(r.findings[0].message.find(c.says), std::string::npos) << Describe(r);
        EXPECT_FALSE(r.findings[0].warning) << Describe(r);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        check(c);
    }
}

// Keys that are carried without effect, written in any case, are the runtime's own: not reported.
TEST_F(PackCheck, CarriedKeysAndAnyCaseAreKnown) {
    CheckReport r = CheckBuilt(Options(std::string(kCleanSettings) +
                                       "FlashQuality=2\nbuild_readmetext=Hi\nimageinterval=4\nuseeffects=5,\n"
                                       "[caption]\nfontname=Arial\n[set]\nWebLastPage=1\n"));
    EXPECT_TRUE(r.findings.empty()) << Describe(r);
}

// A show with nothing to show is no clean package: the runtime would show only its background.
// Each check opens its package in a state of its own: checks one after another in one process (as
// the Studio runs them) see nothing of each other, and the same package gives the same report.
TEST_F(PackCheck, ChecksInOneProcessGiveTheSameReportEachTime) {
    BuildOptions flawed = Options(std::string(kCleanSettings) + "[Pictures]\nmissing.png=1\n");
    flawed.outPath = folder.file("flawed.scr");
    ASSERT_TRUE(BuildPackage(flawed));
    BuildOptions clean = Options(kCleanSettings);
    clean.outPath = folder.file("clean.scr");
    ASSERT_TRUE(BuildPackage(clean));

    const auto check = [](const BuildOptions& o) {
        Result<CheckReport> r = pack::CheckPackage(o.outPath);
        EXPECT_TRUE(r) << (r ? "" : r.error());
        return r ? Describe(*r) + "\n  pictures " + std::to_string(r->pictures) + ", music " + std::to_string(r->music)
                 : std::string();
    };
    const std::string first = check(flawed);
    EXPECT_NE(first.find("missing.png"), std::string::npos) << first;
    const std::string clean1 = check(clean);
    EXPECT_EQ(clean1.find("missing.png"), std::string::npos) << clean1;
    EXPECT_EQ(check(flawed), first);
    EXPECT_EQ(check(clean), clean1);
}

TEST_F(PackCheck, EmptyPictureListIsReported) {
    const struct {
        const char* story;
        const char* settings;
        size_t findings;  // the empty list, and what made it empty where that is reported too
    } cases[] = {
        {"no pictures section at all", "[Set]\nImageInterval=5\n", 1},
        {"every picture left out", "[Pictures]\ngood.png=0\n[Set]\nImageInterval=5\n", 1},
        {"the section misspelt", "[Picture]\ngood.png=1\n[Set]\nImageInterval=5\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        BuildOptions o = Options(c.settings);
        o.decoderPath.clear();
        CheckReport r = CheckBuilt(o);
        ASSERT_EQ(r.findings.size(), c.findings) << Describe(r);
        EXPECT_EQ(r.findings[0].kind, "entry") << Describe(r);
        EXPECT_EQ(r.findings[0].where, "[Pictures]") << Describe(r);
        EXPECT_EQ(r.pictures, 0);
    }
}

#ifndef _WIN32
// A TIFF header whose first directory gives the picture's size and nothing else (the check reads
// it where no system codec is at hand).
std::string TiffHeader(uint32_t width, uint32_t height, bool bigEndian) {
    std::string b;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            b += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    b += bigEndian ? "MM" : "II";
    put(42, 2);
    put(8, 4);
    put(2, 2);  // two entries: ImageWidth and ImageLength, as LONG values
    put(256, 2), put(4, 2), put(1, 4), put(width, 4);
    put(257, 2), put(4, 2), put(1, 4), put(height, 4);
    put(0, 4);
    return b;
}
#endif

// Formats the Windows runtime reads through the system's codecs. The ones every Windows has are
// readable wherever the check runs; the ones that need a codec from the Microsoft Store are a
// warning that names it, not a refusal, and a damaged file is still a problem where a decoder is
// at hand.
TEST_F(PackCheck, PicturesOfTheSystemsCodecs) {
    const struct {
        const char* story;
        const char* name;
        std::string bytes;
        size_t problems;
        size_t warnings;
        const char* says;  // part of the first finding's message
    } cases[] = {
        {"a TIFF, which every Windows shows", "plasma.tif", ReadData("pictures/plasma.tif"), 0, 0, ""},
        {"a PNG saved as .tif: the codecs read it by its content", "saved.tif", ReadData("pictures/plasma.png"), 0, 0, ""},
        {"a HEIF photo: only with the Store's codecs", "photo.heic", std::string("\0\0\0\x18" "ftypheic", 12), 0, 1, "HEIF Image Extensions"},
#if VELMOR_WITH_AVIF
        {"an AVIF picture: read here, on Windows only with the Store's codec", "alpha.avif", ReadData("pictures/alpha.avif"), 0, 1,
         "AV1 Video Extension"},
#endif
#ifndef _WIN32
        // Without the system's TIFF codec the check looks at the header.
        {"a big-endian TIFF header", "motorola.tif", TiffHeader(640, 480, true), 0, 0, ""},
        {"a TIFF over the pixel limit", "poster.tif", TiffHeader(12000, 9000, false), 1, 0,
         "12000 x 9000 pixels: over the limit of 100 megapixels; scale it down"},
        {"text saved as .tif", "notes.tif", "this is no picture", 1, 0, "no decoder reads it"},
        {"a TIFF whose directory lies past its end", "cut.tif", TiffHeader(640, 480, false).substr(0, 12), 1, 0,
         "damaged TIFF"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        SetUp();
        Put(c.name, c.bytes);
        CheckReport r = CheckBuilt(Options(std::string(kCleanSettings) + "[Pictures]\n" + c.name + "=1\n"));
        EXPECT_EQ(pack::ProblemCount(r), c.problems) << Describe(r);
        EXPECT_EQ(r.findings.size() - pack::ProblemCount(r), c.warnings) << Describe(r);
        if (r.findings.empty()) continue;
        EXPECT_NE(r.findings[0].where.find(c.name), std::string::npos) << Describe(r);
        EXPECT_NE(r.findings[0].message.find(c.says), std::string::npos) << Describe(r);
        // The author's machine is not the viewer's, and the check's folders are not the author's.
        EXPECT_EQ(r.findings[0].message.find("this system"), std::string::npos) << Describe(r);
        EXPECT_EQ(r.findings[0].message.find(folder.folder()), std::string::npos) << Describe(r);
        EXPECT_EQ(r.findings[0].message.find("velmor-check"), std::string::npos) << Describe(r);
    }
}

// The reference's example settings file is one a new author can build as it stands.
TEST_F(PackCheck, TheReferencesExampleIsClean) {
    Put("beach.jpg", ReadData("pictures/baseline.jpg"));
    Put("harbour.png", Read("good.png"));
    Put("theme.mp3", ReadData("music/tone-mono.mp3"));
    CheckReport r = CheckBuilt(Options(kExampleSettings));
    EXPECT_TRUE(r.findings.empty()) << Describe(r);
    EXPECT_EQ(r.pictures, 2);
}

// check --settings with --decoder names what is missing, not the stand-in it would pack onto.
TEST_F(PackCheck, DecoderWithoutRuntimeAsksForTheRuntime) {
    BuildOptions o = Options(kCleanSettings);
    o.runtimePath.clear();
    Result<CheckReport> r = pack::CheckSources(o);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("--runtime"), std::string::npos) << r.error();
    EXPECT_EQ(r.error().find("stand-in"), std::string::npos) << r.error();
    EXPECT_EQ(r.error().find("velmor-check"), std::string::npos) << r.error();
}

#ifndef _WIN32
// A file saved under its old ANSI name (byte E9 for "é") is not the entry's "café.png": the check
// names the file that was meant. (Windows cannot hold such a name.)
TEST_F(PackCheck, NamesTheFileThatWasMeant) {
    Put("caf\xE9.png", std::string());
    BuildOptions o = Options(std::string(kCleanSettings) + "[Pictures]\ncaf\xC3\xA9.png=1\n");
    Result<CheckReport> r = pack::CheckSources(o);
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->findings.size(), 1u) << Describe(*r);
    EXPECT_EQ(r->findings[0].kind, "entry");
    EXPECT_EQ(r->findings[0].meant, "caf\xE9.png");
    // The report stays UTF-8: the old name is shown converted, the entry as it is.
    EXPECT_NE(pack::ReportJson(*r).find("\\\"caf\xC3\xA9.png\\\" (an ANSI name)"), std::string::npos)
        << pack::ReportJson(*r);
}
#endif

// A tail that begins further from the end than the runtime looks: the package is there, but the
// runtime would never find it.
TEST_F(PackCheck, TailBeyondTheSearchWindow) {
    const std::string path = folder.file("far.scr");
    {
        UniqueFile out = OpenFileUtf8(path, "wb");
        ASSERT_TRUE(out);
        const std::string head = PeFile(kMachineX64) + PackageMarker() + "saver.ini**";
        ASSERT_EQ(std::fwrite(head.data(), 1, head.size(), out.get()), head.size());
        ZipWriter zip(out.get());
        ASSERT_TRUE(zip.ok());
        std::mt19937 random(7);
        std::string noise(kPackageWindowBytes, '\0');
        for (char& ch : noise) ch = static_cast<char>(random());
        ASSERT_TRUE(zip.AddBytes("saver.ini", kCleanSettings, false));
        ASSERT_TRUE(zip.AddBytes("readme.bin", noise, true));
        ASSERT_TRUE(zip.Close());
    }
    Result<CheckReport> r = pack::CheckPackage(path);
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->findings.size(), 1u) << Describe(*r);
    EXPECT_EQ(r->findings[0].kind, "tail");
    EXPECT_NE(r->findings[0].message.find("bytes before the end"), std::string::npos) << Describe(*r);
}

}  // namespace
}  // namespace velmor
