// velmor-pack check decodes the pictures on several threads, JPEGs at an eighth of their size: the
// report must be the one a picture-by-picture full decode gives, findings in the lists' order
// however the decodes finish, each damaged picture refused with the show's own error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/file_io.h"
#include "package/package_builder.h"
#include "package/package_files.h"
#include "package_check.h"
#include "picture/codecs.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

using pack::CheckReport;

// A grainy JPEG of the given size, so its scan data is long and its decode takes a while.
std::string GrainyJpeg(int width, int height) {
    JpegWriting w;
    w.width = width;
    w.height = height;
    uint32_t noise = 99;
    return WriteJpeg(w, [&](int y, unsigned char* row) {
        for (int x = 0; x < width * 3; ++x) {
            noise = noise * 1103515245u + 12345u;
            row[x] = static_cast<unsigned char>(((x + y) & 127) + ((noise >> 24) & 127));
        }
    });
}

// The JPEG cut in the middle of its scan data.
std::string CutInScan(std::string jpeg) {
    const size_t sos = jpeg.find("\xFF\xDA");
    jpeg.resize(sos + (jpeg.size() - sos) / 2);
    return jpeg;
}

TEST(PackCheckPictures, FindingsComeInListOrderWithTheShowsErrors) {
    testing::TempFolder folder("velmor-pack-pictures");
    auto put = [&](const std::string& name, const std::string& data) {
        ASSERT_TRUE(WriteWholeFile(folder.file(name), data));
    };
    const std::string small = GrainyJpeg(64, 48);
    // The first picture takes far longer than all the others together, so with several threads
    // every later decode finishes before it.
    put("large.jpg", CutInScan(GrainyJpeg(2400, 1800)));
    put("fine.jpg", small);
    put("cut.jpg", CutInScan(small));
    put("short.jpg", small.substr(0, small.size() - 6));
    put("text.jpg", "this is no JPEG");
    put("splash.jpg", CutInScan(small));
    put("velmor.scr", std::string(512, '\0'));
    // In list order: what each entry is to report ("" for nothing); the splash picture's setting
    // is checked after the list.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"large.jpg", "picture"}, {"fine.jpg", ""},     {"gone1.jpg", "entry"}, {"cut.jpg", "picture"},
        {"fine.jpg**2", "entry"}, {"short.jpg", "picture"}, {"text.jpg", "picture"}, {"gone2.jpg", "entry"},
    };
    std::string settings = "[Set]\nShowSplash=1\nSplashImage=splash.jpg\n[Pictures]\n";
    for (const auto& e : entries) settings += e.first + "=1\n";
    put("saver.ini", settings);
    BuildOptions o;
    o.runtimePath = folder.file("velmor.scr");
    o.settingsPath = folder.file("saver.ini");
    o.mediaFolder = folder.folder();
    o.outPath = folder.file("my.scr");
    o.leaveOutMissingMedia = true;
    Result<BuildReport> built = BuildPackage(o);
    ASSERT_TRUE(built) << built.error();

    pack::CheckOptions options;
    options.workers = 3;
    std::vector<std::pair<size_t, size_t>> progress;
    options.progress.pictures = [&](size_t done, size_t total) {
        progress.emplace_back(done, total);
        return true;
    };
    Result<CheckReport> r = pack::CheckPackage(o.outPath, options);
    ASSERT_TRUE(r) << r.error();

    std::vector<std::string> expected, found;
    for (const auto& e : entries)
        if (!e.second.empty()) expected.push_back(e.second + " [Pictures] " + e.first);
    expected.push_back("picture [Set] SplashImage=splash.jpg");
    for (const pack::Finding& f : r->findings) {
        found.push_back(f.kind + " " + f.where);
        if (f.kind != "picture") continue;
        // The message the show's full decode of the author's file gives.
        const std::string name = f.where.substr(f.where.find_last_of(" =") + 1);
        const Result<Bitmap24> full = DecodePictureFile(folder.file(name));
        ASSERT_FALSE(full.ok()) << name;
        EXPECT_EQ(f.message, "no decoder reads it: " + full.error());
    }
    EXPECT_EQ(found, expected);

    // Each entry and picture setting is counted once; the last report says all are done.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(size_t{9}, size_t{9}));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// A checked build cancelled while its pictures decode (the Studio's Cancel) ends in kBuildStopped,
// takes no further picture, and leaves neither the package nor the unchecked file behind; at either
// stage, packing or checking.
TEST(PackCheckPictures, AStoppedCheckedBuildLeavesNoFile) {
    testing::TempFolder folder("velmor-pack-stop");
    std::string settings = "[Pictures]\n";
    const std::string jpeg = GrainyJpeg(320, 240);
    for (int i = 0; i < 24; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(WriteWholeFile(folder.file(name), jpeg));
        settings += name + "=1\n";
    }
    ASSERT_TRUE(WriteWholeFile(folder.file("saver.ini"), settings));
    ASSERT_TRUE(WriteWholeFile(folder.file("velmor.scr"), std::string(512, '\0')));
    for (const bool whilePacking : {true, false}) {
        SCOPED_TRACE(whilePacking ? "packing" : "checking");
        BuildOptions o;
        o.runtimePath = folder.file("velmor.scr");
        o.settingsPath = folder.file("saver.ini");
        o.mediaFolder = folder.folder();
        o.outPath = folder.file("out.scr");
        size_t calls = 0, lastPictures = 0;
        pack::CheckProgress progress;
        progress.packing = [&](uint64_t, uint64_t) { return !whilePacking || ++calls < 3; };
        progress.pictures = [&](size_t done, size_t) {
            lastPictures = done;
            return whilePacking || ++calls < 3;
        };
        Result<pack::CheckedBuild> r = pack::BuildCheckedPackage(o, true, progress);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), kBuildStopped);
        EXPECT_EQ(calls, 3u) << "no report after the one that stopped it";
        EXPECT_LT(lastPictures, 24u);
        EXPECT_FALSE(PathIsFile(o.outPath));
        EXPECT_FALSE(PathIsFile(o.outPath + ".unchecked"));
        EXPECT_FALSE(PathIsFile(o.outPath + ".unchecked.part"));
    }
}

}  // namespace
}  // namespace velmor
