#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/file_io.h"
#include "package/media_lists.h"
#include "picture/codecs.h"
#include "studio/project.h"
#include "studio/show_preview.h"
#include "tests/support/temp_folder.h"

namespace velmor::studio {
namespace {

using testing::TempFolder;

// The preview shows the project as it stands in the Studio, edits not yet saved included: the
// runtime's load over the current settings, its entries found in the media folder, a picture left
// out of the show left out of the preview, and the author's picture found again in a shuffled order.
TEST(StudioPreview, TheShowIsLoadedFromTheUnsavedProjectAndItsMediaFolder) {
    TempFolder folder("preview");
    Bitmap24 b(4, 3);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) WriteWholeFile(folder.file(name), EncodePng(b).value());
    const std::string ini = "; the author's notes\r\n[Pictures]\r\na.png=1\r\nb.png=0\r\nc.png=1\r\nd.png=1\r\n";
    WriteWholeFile(folder.file("show.ini"), ini);
    Result<Project> opened = Project::Open(folder.file("show.ini"));
    ASSERT_TRUE(opened.ok()) << opened.error();
    Project& p = *opened;
    ASSERT_TRUE(p.MoveTo(MediaList::Pictures, {3}, 0));  // d, a, b (left out), c
    ASSERT_TRUE(p.SetCaption({1}, std::string("Aqua")));
    ASSERT_TRUE(p.SetSetting("Set", "EffectSpeed2", "5"));

    std::unique_ptr<SaverState> state = PreviewState(p, Windows1252CodePage());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->setting.PictureList, (std::vector<std::string>{"d.png", "a.png", "c.png"}));
    EXPECT_EQ(state->setting.EffectSpeed2, 5);
    EXPECT_EQ(state->settingsFile.ReadString("captions", "a.png", ""), "Aqua");
    for (std::string entry : state->setting.PictureList) {
        ASSERT_TRUE(ResolveEntry(*state, entry)) << entry;
        EXPECT_EQ(entry, folder.file(EntryFileName(entry)));
    }
    EXPECT_EQ(PreviewIndexOf(*state, p, 0), 0);
    EXPECT_EQ(PreviewIndexOf(*state, p, 3), 2);
    EXPECT_EQ(PreviewIndexOf(*state, p, 2), -1) << "b.png is left out of the show";
    EXPECT_EQ(PreviewIndexOf(*state, p, 9), -1);
    std::string onDisk;
    ASSERT_TRUE(ReadWholeFile(folder.file("show.ini"), onDisk));
    EXPECT_EQ(onDisk, ini) << "the preview writes nothing of the author's";

    ASSERT_TRUE(p.SetSetting("Set", "ImageSequence", "2"));  // shuffled once at the load
    state = PreviewState(p, Windows1252CodePage());
    const int32_t at = PreviewIndexOf(*state, p, 3);
    ASSERT_GE(at, 0);
    EXPECT_EQ(state->setting.PictureList[static_cast<size_t>(at)], "c.png");
}

}  // namespace
}  // namespace velmor::studio
