#include <gtest/gtest.h>

#include <string>

#include "core/file_io.h"
#include "studio/project.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/temp_folder.h"

namespace velmor::studio {
namespace {

// A JPEG whose left half is `left` and right half `right` (grey levels).
std::string Halves(int w, int h, unsigned char left, unsigned char right, const std::string& app1 = "") {
    JpegWriting j;
    j.width = w;
    j.height = h;
    j.app1 = app1;
    return WriteJpeg(j, [&](int, unsigned char* row) {
        for (int x = 0; x < w; ++x) std::fill(row + 3 * x, row + 3 * x + 3, x < w / 2 ? left : right);
    });
}

int Grey(const Bitmap24& b, int x, int y) { return b.Row(y)[3 * x + 1]; }

// The photo is mid-grey; its preview is dark on the left and light on the right, so the thumbnail
// tells which of them it came from and which way it was turned.
TEST(ExifThumbnail, TakenFromAFittingPreviewElseFromThePhoto) {
    testing::TempFolder folder("exif-thumbnail");
    const std::string preview = Halves(160, 120, 20, 235);
    struct Case {
        const char* what;
        ExifPreviewWriting exif;
        int32_t side;
        bool fromPreview;
    } cases[] = {
        {"a preview of the photo's proportions", {preview}, 48, true},
        {"the preview turned by the photo's orientation", {preview, 6}, 48, true},
        {"a preview smaller than the thumbnail", {preview}, 200, false},
        {"a preview of other proportions (bars around a 3:2 photo)", {Halves(160, 90, 20, 235)}, 48, false},
        {"a preview that is no JPEG", {std::string(3000, '\x55')}, 48, false},
        {"a preview cut short", {preview.substr(0, preview.size() / 2)}, 48, false},
        {"a length past the Exif block", {preview, 1, std::nullopt, 70000}, 48, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("photo.jpg");
        ASSERT_TRUE(WriteWholeFile(path, Halves(400, 300, 128, 128, ExifWithPreview(c.exif))));
        const PictureLook look = LookAtPicture(path, c.side);
        EXPECT_TRUE(look.facts.problem.empty()) << look.facts.problem;
        const bool turned = c.exif.orientation == 6;
        EXPECT_EQ(look.facts.width, turned ? 300 : 400);
        EXPECT_EQ(look.facts.height, turned ? 400 : 300);
        const Bitmap24& t = look.thumbnail;
        ASSERT_EQ(std::max(t.Width(), t.Height()), c.side);
        EXPECT_EQ(t.Width() > t.Height(), !turned);
        // Upright, a quarter turn clockwise brings the preview's left half to the top.
        const int firstX = turned ? t.Width() / 2 : 2, firstY = turned ? 2 : t.Height() / 2;
        const int lastX = turned ? t.Width() / 2 : t.Width() - 3, lastY = turned ? t.Height() - 3 : t.Height() / 2;
        if (c.fromPreview) {
            EXPECT_LT(Grey(t, firstX, firstY), 60);
            EXPECT_GT(Grey(t, lastX, lastY), 195);
        } else {
            EXPECT_NEAR(Grey(t, firstX, firstY), 128, 12);
            EXPECT_NEAR(Grey(t, lastX, lastY), 128, 12);
        }
    }
}

}  // namespace
}  // namespace velmor::studio
