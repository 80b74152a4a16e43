// velmor-render clip: the clip has the frames the show composes at Step and Delay (the start frame,
// then one per Step up to 100), each shown for Delay, and begins with the old picture and ends with
// the new one, in both the GIF and the WebP encoding.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "clip.h"
#include "core/file_io.h"
#include "picture/codecs.h"
#include "tests/support/temp_folder.h"

#ifdef VELMOR_HAVE_WEBP
#include <webp/demux.h>
#endif

namespace velmor::render {
namespace {

constexpr ColorRef kOld = 0x0000C0;  // red (red in the low byte)
constexpr ColorRef kNew = 0xC06000;  // blue-ish

Bitmap24 Flat(ColorRef color) {
    Bitmap24 b(32, 24);
    b.Fill(color);
    return b;
}

// A decoded frame: its RGB pixels and how long it is shown.
struct Decoded {
    std::vector<uint8_t> rgb;
    int32_t durationMs = 0;
};

bool AllOf(const Decoded& frame, ColorRef color) {
    for (size_t i = 0; i < frame.rgb.size(); i += 3)
        if (frame.rgb[i] != (color & 0xFF) || frame.rgb[i + 1] != ((color >> 8) & 0xFF) ||
            frame.rgb[i + 2] != ((color >> 16) & 0xFF))
            return false;
    return !frame.rgb.empty();
}

std::vector<Decoded> DecodeGifClip(const std::string& path) {
    std::vector<Decoded> frames;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return frames;
    if (DGifSlurp(gif) == GIF_OK) {
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            Decoded d;
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            d.durationMs = control.DelayTime * 10;
            const int n = image.ImageDesc.Width * image.ImageDesc.Height;
            for (int p = 0; p < n && map; ++p) {
                const GifColorType c = map->Colors[image.RasterBits[p]];
                d.rgb.insert(d.rgb.end(), {c.Red, c.Green, c.Blue});
            }
            frames.push_back(d);
        }
    }
    DGifCloseFile(gif, &error);
    return frames;
}

#ifdef VELMOR_HAVE_WEBP
std::vector<Decoded> DecodeWebpClip(const std::string& path) {
    std::vector<Decoded> frames;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return frames;
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;  // the animation decoder gives RGBA only
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return frames;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;  // when the frame ends
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
        Decoded d;
        for (size_t i = 0; i < static_cast<size_t>(info.canvas_width) * info.canvas_height; ++i)
            d.rgb.insert(d.rgb.end(), {pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2]});
        d.durationMs = timestamp - previous;
        frames.push_back(d);
        previous = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    return frames;
}
#endif

TEST(Clip, FramesAndTimingFollowStepAndDelay) {
    struct Pace {
        int32_t step, delay;
        size_t frames;  // the start frame and one per Step, the last clamped to 100
    };
    const Pace paces[] = {
        {10, 1, 11},   // speed 1
        {4, 30, 26},   // speed 3, the default
        {30, 40, 5},   // 0, 30, 60, 90, then 100
        {100, 50, 2},  // straight from the old picture to the new
    };
    for (const Pace& pace : paces) {
        SCOPED_TRACE("step " + std::to_string(pace.step) + ", delay " + std::to_string(pace.delay));
        std::vector<ClipFrame> frames = TransitionClip(Flat(kOld), Flat(kNew), 1, pace.step, pace.delay);
        ASSERT_EQ(frames.size(), pace.frames);
        for (size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_EQ(frames[i].durationMs, pace.delay) << "frame " << i;
        EXPECT_EQ(frames.back().durationMs, kClipHoldMs);
    }
}

TEST(Clip, EncodedClipRunsFromTheOldPictureToTheNew) {
    struct Format {
        const char* extension;
        std::function<std::vector<Decoded>(const std::string&)> decode;
        int32_t shortest;  // the shortest frame the format shows faithfully
    };
    std::vector<Format> formats = {{".gif", DecodeGifClip, kGifShortestFrameMs}};
#ifdef VELMOR_HAVE_WEBP
    formats.push_back({".webp", DecodeWebpClip, 1});
#endif
    testing::TempFolder folder("velmor-clip");
    for (const Format& format : formats) {
        for (int32_t style : {1, 60, 118}) {  // an expand, a reveal, the fade
            SCOPED_TRACE(std::string(format.extension) + ", style " + std::to_string(style));
            const std::string path = folder.file("clip" + std::to_string(style) + format.extension);
            ASSERT_TRUE(WriteClip(path, TransitionClip(Flat(kOld), Flat(kNew), style, 30, 40)));
            std::vector<Decoded> frames = format.decode(path);
            ASSERT_EQ(frames.size(), 5u);
            for (size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_EQ(frames[i].durationMs, 40) << "frame " << i;
            EXPECT_EQ(frames.back().durationMs, kClipHoldMs);
            EXPECT_TRUE(AllOf(frames.front(), kOld));
            EXPECT_TRUE(AllOf(frames.back(), kNew));
            EXPECT_FALSE(AllOf(frames[2], kOld) || AllOf(frames[2], kNew)) << "the middle frame is part way";
        }
        // Speed 1's 1 ms frames last as long as the format can show them.
        const std::string fast = folder.file(std::string("fast") + format.extension);
        ASSERT_TRUE(WriteClip(fast, TransitionClip(Flat(kOld), Flat(kNew), 1, 10, 1)));
        std::vector<Decoded> frames = format.decode(fast);
        ASSERT_EQ(frames.size(), 11u);
        EXPECT_EQ(frames[0].durationMs, std::max(1, format.shortest));
    }
}

// A picture of many colours: the left half white, the right half a gradient through red, green
// and blue. White is the most common colour and sorts last on every channel.
Bitmap24 HalfWhiteHalfGradient() {
    Bitmap24 b(200, 100);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const int gx = x - 100;
            b.SetPixel(x, y, x < 100 ? 0xFFFFFF
                                     : static_cast<ColorRef>((gx * 255 / 99) | ((y * 255 / 99) << 8) |
                                                             (((198 - gx - y) * 255 / 198) << 16)));
        }
    return b;
}

// A sky above a sea, each a gentle gradient with grain: a photograph's many close colours.
Bitmap24 NoisySkyAndSea() {
    Bitmap24 b(200, 100);
    uint32_t state = 12345;
    const auto grain = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % 9) - 4;
    };
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const bool sky = y < 50;
            const int r = (sky ? 120 - y : 20 + y / 4) + grain();
            const int g = (sky ? 170 - y / 2 : 80 + y / 3) + grain();
            const int bl = (sky ? 235 : 110 + y / 2) + grain();
            b.SetPixel(x, y, static_cast<ColorRef>(r | (g << 8) | (bl << 16)));
        }
    return b;
}

std::string PictureData(const std::string& name) {
    const char* root = std::getenv("VELMOR_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/pictures/" + name;
}

// A picture of more than 256 colours written as a one-frame GIF: the median-cut palette stays close
// to every pixel and uses (nearly) all of its 256 entries.
TEST(Clip, GifPaletteOfAManyColouredFrameStaysCloseToThePicture) {
    struct Case {
        const char* story;
        Bitmap24 picture;
        double worstMeanError;  // per channel, over all pixels
        size_t fewestColors;    // distinct colours of the GIF frame
    };
    std::vector<Case> cases = {
        {"half white, half a gradient", HalfWhiteHalfGradient(), 3.0, 250},
        {"noisy sky and sea", NoisySkyAndSea(), 2.0, 250},
    };
    // Photographs' noise: every pixel of these has a colour of its own. Each also on a white mat
    // of three times its size, as a picture stands on a white background.
    for (const char* name : {"plasma.png", "full-chroma.jpg", "deep.png"}) {
        Result<Bitmap24> picture = DecodePictureFile(PictureData(name));
        ASSERT_TRUE(picture.ok()) << name << ": " << picture.error();
        Bitmap24 matted(picture->Width() * 3, picture->Height() * 3);
        matted.Fill(0xFFFFFF);
        for (int32_t y = 0; y < picture->Height(); ++y)
            for (int32_t x = 0; x < picture->Width(); ++x)
                matted.SetPixel(picture->Width() + x, picture->Height() + y, picture->Pixel(x, y));
        cases.push_back({name, std::move(*picture), 6.0, 245});
        cases.push_back({name, std::move(matted), 1.0, 245});
    }
    testing::TempFolder folder("velmor-clip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        std::set<uint32_t> sourceColors;
        for (int32_t y = 0; y < c.picture.Height(); ++y)
            for (int32_t x = 0; x < c.picture.Width(); ++x) sourceColors.insert(c.picture.Pixel(x, y));
        ASSERT_GT(sourceColors.size(), 256u) << "the picture must need the median cut";

        const std::string path = folder.file("one.gif");
        ASSERT_TRUE(WriteClip(path, {ClipFrame{c.picture, 100}}));
        const std::vector<Decoded> frames = DecodeGifClip(path);
        ASSERT_EQ(frames.size(), 1u);
        const std::vector<uint8_t>& rgb = frames[0].rgb;
        ASSERT_EQ(rgb.size(), static_cast<size_t>(c.picture.Width()) * c.picture.Height() * 3);
        double error = 0;
        std::set<uint32_t> gifColors;
        for (int32_t y = 0; y < c.picture.Height(); ++y)
            for (int32_t x = 0; x < c.picture.Width(); ++x) {
                const ColorRef want = c.picture.Pixel(x, y);
                const uint8_t* got = &rgb[(static_cast<size_t>(y) * c.picture.Width() + x) * 3];
                error += std::abs(got[0] - static_cast<int>(want & 0xFF)) +
                         std::abs(got[1] - static_cast<int>((want >> 8) & 0xFF)) +
                         std::abs(got[2] - static_cast<int>((want >> 16) & 0xFF));
                gifColors.insert(got[0] | (got[1] << 8) | (got[2] << 16));
            }
        const double meanError = error / static_cast<double>(rgb.size());
        EXPECT_LE(meanError, c.worstMeanError) << sourceColors.size() << " colours";
        EXPECT_GE(gifColors.size(), c.fewestColors) << sourceColors.size() << " colours";
    }
}

}  // namespace
}  // namespace velmor::render
