// What the Studio's window shows and does, decided in the model: the show's settings grouped from
// the one key table, a picture's thumbnail and facts from one read, and a project built into a
// package and opened again from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/text.h"
#include "picture/codecs.h"
#include "settings/saver_setting.h"
#include "studio/project.h"
#include "studio/project_package.h"
#include "studio/show_groups.h"
#include "tests/picture/metadata_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/studio/studio_test_files.h"
#include "tests/support/temp_folder.h"

namespace velmor::studio {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;
using testing_files::Names;
using testing_files::Png;
using testing_files::ReadText;

// The Show tab offers every key the show acts on, each once, and nothing the show ignores: a key
// added to the table without a group would be a setting no author can reach.
TEST(StudioShowGroups, EveryKeyTheShowActsOnInExactlyOneGroup) {
    std::multiset<const SettingKey*> grouped;
    for (const ShowGroup& g : ShowGroups()) {
        EXPECT_FALSE(g.keys.empty()) << g.name;
        for (const SettingKey* k : g.keys) {
            grouped.insert(k);
            EXPECT_EQ(k->effect, SettingEffect::Used) << k->key << " has no effect, yet the " << g.name << " group shows it";
        }
    }
    for (const SettingKey& k : SettingKeys()) {
        if (k.effect != SettingEffect::Used || &k == &StyleListKey()) continue;
        EXPECT_EQ(grouped.count(&k), 1u) << "[" << k.section << "] " << k.key;
    }
    EXPECT_EQ(StyleListKey().type, SettingType::StyleList);
}

// The Show tab shows each key's value, the default where the file has none. A text default once came
// quoted as the reference writes it, and setting it back would have written the quotes into the file.
TEST(StudioShowGroups, DefaultsComeAsValuesNotAsTheReferenceWritesThem) {
    TempFolder folder("studio-defaults");
    WriteWholeFile(folder.file("a.png"), Png(4, 4));
    Project p = Project::NewFromFolder(folder.folder()).value();
    EXPECT_EQ(p.Setting("Caption", "FontName").value(), "MS Sans Serif");
    EXPECT_EQ(p.Setting("Set", "Author").value(), "");
    EXPECT_EQ(p.Setting("set", "useeffects").value(), kDefaultUseEffects);
    EXPECT_EQ(p.Setting("Set", "ImageInterval").value(), "3");
}

TEST(StudioShowGroups, StyleNumbersAsAuthorsTypeThem) {
    struct Case {
        const char* typed;
        std::vector<int> numbers;
        bool ok;
    };
    const Case cases[] = {
        {"5, 60 61", {5, 60, 61}, true},  // commas, blanks or both
        {"7,7,3,", {7, 3}, true},         // each once, in the order typed
        {"", {}, true},                   // none
        {"150", {150}, true},
        {"0", {}, false},                 // no style 0 to choose: 0 is no effect
        {"151", {}, false},
        {"5,x", {}, false},
        {"-3", {}, false},
        {"0005", {}, false},              // not read as 5 behind the author's back
    };
    for (const Case& c : cases) {
        Result<std::vector<int>> r = ParseStyleNumbers(c.typed);
        EXPECT_EQ(r.ok(), c.ok) << c.typed;
        if (r.ok() && c.ok) {
            EXPECT_EQ(*r, c.numbers) << c.typed;
        }
    }
    EXPECT_EQ(StyleNumbersOf("5,60,x,200,7,"), (std::vector<int>{5, 60, 7}));
}

TEST(StudioPictureLook, ThumbnailAndFactsFromOneRead) {
    TempFolder folder("studio-look");
    WriteWholeFile(folder.file("wide.png"), Png(400, 100));
    WriteWholeFile(folder.file("small.png"), Png(20, 30));
    WriteWholeFile(folder.file("broken.png"), "not a png");
    // JPEGs come through libjpeg's DCT scaling: a photo turned by its Exif, a small one at full scale,
    // and one cut inside its scan, refused as the full decode refuses it.
    const auto jpeg = [](int w, int h, const std::string& app1) {
        JpegWriting writing;
        writing.width = w;
        writing.height = h;
        writing.app1 = app1;
        return WriteJpeg(writing, [w](int y, unsigned char* row) { std::fill(row, row + 3 * w, static_cast<unsigned char>(y)); });
    };
    WriteWholeFile(folder.file("turned.jpg"), jpeg(800, 600, std::string("Exif\0\0", 6) + picture_test::OrientationExif(6)));
    WriteWholeFile(folder.file("tiny.jpg"), jpeg(40, 30, ""));
    const std::string whole = jpeg(800, 600, "");
    WriteWholeFile(folder.file("cut.jpg"), whole.substr(0, whole.size() / 2));
    struct Case {
        const char* name;
        int32_t width, height;          // the facts: the picture's own size
        int32_t thumbWidth, thumbHeight;  // the thumbnail inside a 96 x 96 square
        bool problem, missing;
    };
    const Case cases[] = {
        {"wide.png", 400, 100, 96, 24, false, false},  // shrunk while decoding, proportions kept
        {"small.png", 20, 30, 20, 30, false, false},   // never enlarged
        {"broken.png", 0, 0, 0, 0, true, false},       // listed with its reason, no thumbnail
        {"gone.png", 0, 0, 0, 0, true, true},          // marked as vanished
        {"turned.jpg", 600, 800, 72, 96, false, false},  // stood upright
        {"tiny.jpg", 40, 30, 40, 30, false, false},
        {"cut.jpg", 0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        const PictureLook look = LookAtPicture(folder.file(c.name), 96);
        EXPECT_EQ(look.facts.width, c.width) << c.name;
        EXPECT_EQ(look.facts.height, c.height) << c.name;
        EXPECT_EQ(look.thumbnail.Width(), c.thumbWidth) << c.name;
        EXPECT_EQ(look.thumbnail.Height(), c.thumbHeight) << c.name;
        EXPECT_EQ(!look.facts.problem.empty(), c.problem) << c.name;
        EXPECT_EQ(look.facts.missing, c.missing) << c.name;
    }
}

class StudioPackage : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.png", "b.png", "c.png"}) WriteWholeFile(media.file(name), Png(8, 6));
        // Any bytes do as the runtime: the package after them is what is built and checked.
        WriteWholeFile(runtime.file("velmor.scr"), std::string(64, '\0'));
    }
    ProjectBuild Build(const std::string& out) {
        ProjectBuild b;
        b.runtimePath = runtime.file("velmor.scr");
        b.outPath = out;
        return b;
    }
    TempFolder media{"studio-media"}, runtime{"studio-runtime"}, reopened{"studio-reopened"};
};

// The author's unsaved edits go into the package, the settings file beside the media stays as it
// was, and opening the package again brings the same project back.
TEST_F(StudioPackage, UnsavedEditsBuiltAndTheSameProjectComesBack) {
    Result<Project> made = Project::NewFromFolder(media.folder());
    ASSERT_TRUE(made.ok()) << made.error();
    Project p = std::move(made).value();
    ASSERT_TRUE(p.Save());
    const std::string saved = ReadText(p.SettingsPath());
    ASSERT_TRUE(p.MoveTo(MediaList::Pictures, {2}, 0));
    ASSERT_TRUE(p.SetCaption({0}, std::string("Sand at dusk")));
    ASSERT_TRUE(p.SetSetting("set", "useeffects", "5,60,"));

    const std::string out = runtime.file("show.scr");
    Result<pack::CheckedBuild> built = BuildProject(p, Build(out));
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_TRUE(built->written);
    EXPECT_EQ(pack::ProblemCount(built->check), 0u);
    EXPECT_EQ(built->build.items.size(), 3u);
    EXPECT_EQ(ReadText(p.SettingsPath()), saved);

    const fs::path folder = reopened.path() / "project";
    Result<std::string> settings = UnpackProject(out, folder.u8string());
    ASSERT_TRUE(settings.ok()) << settings.error();
    Result<Project> back = Project::Open(*settings);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(Names(*back), (std::vector<std::string>{"c.png", "a.png", "b.png"}));
    EXPECT_EQ(back->PictureSettingsOf(0).caption, std::optional<std::string>("Sand at dusk"));
    EXPECT_EQ(back->Setting("set", "useeffects").value(), "5,60,");
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(back->Facts(i).problem.empty()) << i;
}

// The Studio's build option: the package holds the photos scaled down into the size the author
// picked, and the project's own pictures stay as they were.
TEST_F(StudioPackage, TheFitOptionStoresLargePhotosScaledDown) {
    WriteWholeFile(media.file("b.png"), Png(400, 100));
    Project p = Project::NewFromFolder(media.folder()).value();
    ProjectBuild build = Build(runtime.file("show.scr"));
    build.fit = PictureFit{100, 100, 85};
    Result<pack::CheckedBuild> built = BuildProject(p, build);
    ASSERT_TRUE(built.ok()) << built.error();
    ASSERT_TRUE(built->written);
    const fs::path folder = reopened.path() / "project";
    ASSERT_TRUE(UnpackProject(runtime.file("show.scr"), folder.u8string()).ok());
    EXPECT_EQ(Names(Project::Open((folder / "saver.ini").u8string()).value()),
              (std::vector<std::string>{"a.png", "b.jpg", "c.png"}));
    Result<PictureProbe> stored = ProbePictureFile((folder / "b.jpg").u8string());
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(stored->stored, (PictureSize{100, 25}));
    EXPECT_EQ(ReadText(media.file("b.png")), Png(400, 100));
}

TEST_F(StudioPackage, RefusalsLeaveNothingBehind) {
    WriteWholeFile(media.file("broken.png"), "not a png");
    Project p = Project::NewFromFolder(media.folder()).value();
    const std::string out = runtime.file("show.scr");
    // A picture the runtime would skip refuses the build, as velmor-pack build does.
    Result<pack::CheckedBuild> built = BuildProject(p, Build(out));
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_FALSE(built->written);
    EXPECT_GT(pack::ProblemCount(built->check), 0u);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".unchecked"));
    // Asked to write it anyway, it is written.
    ProjectBuild anyway = Build(out);
    anyway.allowSkips = true;
    built = BuildProject(p, anyway);
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_TRUE(built->written && fs::exists(out));

    // Unpacking never lands on the author's files: a folder that holds anything is refused.
    WriteWholeFile(reopened.file("mine.txt"), "keep");
    Result<std::string> settings = UnpackProject(out, reopened.folder());
    EXPECT_FALSE(settings.ok());
    EXPECT_EQ(ReadText(reopened.file("mine.txt")), "keep");
    EXPECT_FALSE(UnpackProject(runtime.file("velmor.scr"), (reopened.path() / "x").u8string()).ok());  // no package
}

}  // namespace
}  // namespace velmor::studio
