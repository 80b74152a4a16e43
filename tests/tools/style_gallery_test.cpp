// velmor-render clip --style all: the page of all 150 clips opens from disk in a real browser
// (Debian's chromium, headless) and shows every clip; each cell names its style by number and name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "clip.h"
#include "core/file_io.h"
#include "effects/effect_table.h"
#include "picture/codecs.h"
#include "tests/support/temp_folder.h"

namespace velmor::render {
namespace {

#ifndef _WIN32
constexpr ColorRef kOld = 0x0000C0;
constexpr ColorRef kNew = 0xC06000;
constexpr int32_t kWidth = 48, kHeight = 36;

Bitmap24 Flat(ColorRef color) {
    Bitmap24 b(kWidth, kHeight);
    b.Fill(color);
    return b;
}

bool Near(const uint8_t* bgr, ColorRef color) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(bgr[c] - static_cast<int>((color >> (8 * (2 - c))) & 0xFF)) > 4) return false;
    return true;
}

std::string Chromium() {
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (FileExists(candidate)) return candidate;
    return std::string();
}

TEST(StyleGallery, EveryClipShowsInAHeadlessBrowser) {
    const std::string browser = Chromium();
    if (browser.empty()) GTEST_SKIP() << "chromium is not installed (scripts/packages.txt installs it)";
    testing::TempFolder folder("velmor-gallery");
    const std::string clips = folder.file("clips");
    for (const char* format : {".webp", ".gif"}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(WriteStyleClips(clips, format, Flat(kOld), Flat(kNew), 10, 1));
        std::string page;
        ASSERT_TRUE(ReadWholeFile(clips + "/index.html", page));
        for (int32_t style : {1, 118, 150})
            EXPECT_NE(page.find("<b>" + std::to_string(style) + "</b> " + StyleName(style)), std::string::npos) << style;

        const std::string shot = folder.file(std::string("shot") + format + ".png");
        const std::string command =
            "'" + browser +
            "' --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update"
            " --no-first-run --disable-sync --hide-scrollbars --user-data-dir='" +
            folder.file(std::string("profile") + format) + "' --window-size=1600,4000 --screenshot='" + shot +
            "' 'file://" + clips + "/index.html' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string png;
        ASSERT_TRUE(ReadWholeFile(shot, png));
        Result<Bitmap24> screen = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), 0xFFFFFF);
        ASSERT_TRUE(screen) << screen.error();
        // Whatever frame each clip is at, its pixels are the old or the new picture's colour; a
        // clip the browser could not show leaves a broken-picture sign instead.
        int64_t clipPixels = 0;
        for (int32_t y = 0; y < screen->Height(); ++y) {
            const uint8_t* p = screen->Row(y);
            for (int32_t x = 0; x < screen->Width(); ++x, p += 3) clipPixels += Near(p, kOld) || Near(p, kNew);
        }
        EXPECT_GE(clipPixels, int64_t{kStyleCount} * kWidth * kHeight * 95 / 100);
    }
}
#endif

}  // namespace
}  // namespace velmor::render
