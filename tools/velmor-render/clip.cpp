/*
 * Plays one transition of the display component to its end, keeps the screen as a picture at each
 * progress report, and packs those pictures into an animated GIF or WebP. The encoders build the
 * whole animation in memory, and a file is written only after encoding has succeeded. GIF needs at
 * most 256 colours a frame, so every frame gets a palette of its own, and each pixel is looked up
 * in it as the rows are written. The run for all styles repeats this per style and finishes with
 * an HTML page that shows the clips.
 */
#include "clip.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

#include "core/file_io.h"
#include "core/random.h"
#include "core/text.h"
#include "display/main_thread_queue.h"
#include "display/transition_display.h"
#include "effects/effect_table.h"
#include "package/package_files.h"

#ifdef VELMOR_HAVE_WEBP
#include <webp/encode.h>
#include <webp/mux.h>
#endif

namespace velmor::render {
namespace {

// Given to the shared generator just before each recorded run, so a style that draws on it yields
// the same clip every time, whatever was recorded earlier.
constexpr uint32_t kClipSeed = 0x5EED;

// The hand-off service of the recording: its clock moves a long way at every look, so the
// component's non-threaded run never waits for Delay and composes its frames back to back.
class RecordingClock : public MainThreadQueue {
public:
    // One look adds 1048576, more than the largest 16-bit Delay of 65535. The counter wraps to 0
    // after 4096 looks, but the unsigned difference between two successive looks stays 1 << 20.
    uint32_t TickCount() const override { return now_ += 1u << 20; }

private:
    // Mutable because TickCount is const and still has to advance the clock.
    mutable uint32_t now_ = 0;
};

// ---- GIF: a median-cut palette per frame

struct Rgb {
    uint8_t r, g, b;
};

// One colour of a frame (0xRRGGBB) and how many of its pixels have it.
struct ColorCount {
    uint32_t rgb;
    uint32_t pixels;
};

// Red, green or blue (0, 1, 2) of a 0xRRGGBB colour.
int Component(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF); }

// Bitmap rows store blue, green, red, so the third byte goes to the top: the bytes 0x10, 0x20,
// 0x30 give 0x302010.
uint32_t RgbOf(const uint8_t* bgr) {
    return (static_cast<uint32_t>(bgr[2]) << 16) | (static_cast<uint32_t>(bgr[1]) << 8) | bgr[0];
}

// A box of the colour cube: the run [begin, end) of the frame's colours that lie in it, sorted or
// not, with their pixel count and the smallest and largest value of each channel among them.
struct ColorBox {
    size_t begin = 0, end = 0;
    uint64_t pixels = 0;
    // Starting from the opposite extremes lets the first colour set both ends, with no special
    // case for it.
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
};

// Measures the range afresh instead of inheriting the parent's limits, so after a split each half
// shrinks to the colours it really holds and is scored by its true width.
ColorBox MakeBox(const std::vector<ColorCount>& colors, size_t begin, size_t end) {
    ColorBox box;
    box.begin = begin;
    box.end = end;
    for (size_t i = begin; i < end; ++i) {
        box.pixels += colors[i].pixels;
        for (int c = 0; c < 3; ++c) {
            box.lo[c] = std::min(box.lo[c], Component(colors[i].rgb, c));
            box.hi[c] = std::max(box.hi[c], Component(colors[i].rgb, c));
        }
    }
    return box;
}

// The colours of one frame and the lookup from pixel to palette entry. There are never more than
// 256 entries, because an entry's number must fit the one byte that GIF stores per pixel.
class FramePalette {
public:
    explicit FramePalette(const Bitmap24& frame) {
        // Exactly the frame's colours when they are few enough (flat pictures, most frames of a
        // transition between two of them); otherwise median cut over the frame's colours.
        std::unordered_map<uint32_t, uint8_t> exact;
        bool few = true;
        for (int32_t y = 0; y < frame.Height() && few; ++y) {
            const uint8_t* p = frame.Row(y);
            for (int32_t x = 0; x < frame.Width(); ++x, p += 3) {
                const uint32_t key = RgbOf(p);
                if (exact.count(key)) continue;
                // Checked only for a colour not seen before, so a frame with exactly 256 colours
                // still counts as few; the 257th ends both loops.
                if (exact.size() == 256) {
                    few = false;
                    break;
                }
                // The size before insertion is the number of the new entry. It matches the
                // position in colors_ because both containers grow together, and it is at most 255
                // here.
                exact.emplace(key, static_cast<uint8_t>(exact.size()));
                colors_.push_back({p[2], p[1], p[0]});
            }
        }
        if (few) {
            // With the full map in place, IndexOf finds every pixel of this frame directly and the
            // palette loses nothing.
            index_ = std::move(exact);
            return;
        }
        // Drops the 256 colours gathered before the limit was hit. index_ stays empty and is
        // filled by IndexOf as pixels arrive.
        colors_.clear();
        MedianCut(frame);
    }

    const std::vector<Rgb>& Colors() const { return colors_; }

    // Finds a colour in the map, or searches the palette for the nearest entry and remembers the
    // answer, so the full search runs once per distinct colour. That caching is why the method is
    // not const.
    uint8_t IndexOf(const uint8_t* bgr) {
        const uint32_t rgb = RgbOf(bgr);
        const auto known = index_.find(rgb);
        if (known != index_.end()) return known->second;
        int best = 0;
        // Larger than any real distance, which is at most (2 + 4 + 3) * 255 * 255 = 585225, so the
        // first entry is always taken.
        int bestDistance = 1 << 30;
        const int r = Component(rgb, 0), g = Component(rgb, 1), b = Component(rgb, 2);
        for (size_t i = 0; i < colors_.size(); ++i) {
            const int dr = colors_[i].r - r, dg = colors_[i].g - g, db = colors_[i].b - b;
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;  // green counts most to the eye
            // A strict comparison leaves ties with the lowest entry, which keeps the output
            // repeatable. A difference of 10 costs 200 in red, 400 in green and 300 in blue.
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        index_.emplace(rgb, static_cast<uint8_t>(best));
        return static_cast<uint8_t>(best);
    }

private:
    // Reduces the frame to its distinct colours with their pixel counts, keeps splitting one box
    // of them until there are 256, then makes each box one palette entry. The constructor calls it
    // only for frames with more than 256 colours, so the first box is never empty.
    void MedianCut(const Bitmap24& frame) {
        std::vector<uint32_t> pixels;
        pixels.reserve(static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height()));
        for (int32_t y = 0; y < frame.Height(); ++y) {
            const uint8_t* p = frame.Row(y);
            for (int32_t x = 0; x < frame.Width(); ++x, p += 3) pixels.push_back(RgbOf(p));
        }
        // Sorting puts equal colours side by side, so the loop below can count each one by looking
        // only at the last entry.
        std::sort(pixels.begin(), pixels.end());
        std::vector<ColorCount> colors;
        for (uint32_t rgb : pixels) {
            if (colors.empty() || colors.back().rgb != rgb) colors.push_back({rgb, 0});
            ++colors.back().pixels;
        }
        std::vector<ColorBox> boxes{MakeBox(colors, 0, colors.size())};
        while (boxes.size() < 256) {
            // Split the box whose widest channel, weighted by its pixels, is largest. A box of two
            // colours or more differs in some channel, so every box that can be split has a score.
            size_t pick = boxes.size();
            // A box must beat zero to be picked, and pick stays at boxes.size() as the sign that
            // none did, which means each box holds a single colour.
            uint64_t pickScore = 0;
            int pickChannel = 0;
            for (size_t i = 0; i < boxes.size(); ++i) {
                for (int c = 0; c < 3; ++c) {
                    const int width = boxes[i].hi[c] - boxes[i].lo[c];
                    // A width of 40 over 1000 pixels scores 40000 and goes before a width of 200
                    // over 100 pixels, which scores 20000. Large areas thus get finer shades than
                    // rare outliers.
                    const uint64_t score = static_cast<uint64_t>(width) * boxes[i].pixels;
                    if (width > 0 && score > pickScore) {
                        pick = i;
                        pickScore = score;
                        pickChannel = c;
                    }
                }
            }
            if (pick == boxes.size()) break;
            // A copy, because the entry is overwritten and push_back may move the vector while the
            // old begin and end are still needed.
            const ColorBox box = boxes[pick];
            const int c = pickChannel;
            // The whole colour breaks ties, so the order (and the palette) is the same whatever
            // the sorting algorithm of the library: the Windows build writes the same bytes.
            std::sort(colors.begin() + static_cast<std::ptrdiff_t>(box.begin),
                      colors.begin() + static_cast<std::ptrdiff_t>(box.end), [c](const ColorCount& a, const ColorCount& b) {
                          const int ka = Component(a.rgb, c), kb = Component(b.rgb, c);
                          return ka != kb ? ka < kb : a.rgb < b.rgb;
                      });
            const size_t cut = MedianCutPoint(colors, box, c);
            // The halves take over exactly the range of the old box, so the boxes never overlap
            // and together still cover all colours. That is also why sorting inside one range
            // cannot disturb another box.
            boxes[pick] = MakeBox(colors, box.begin, cut);
            boxes.push_back(MakeBox(colors, cut, box.end));
        }
        for (const ColorBox& box : boxes) {
            std::array<uint64_t, 3> total{};
            for (size_t i = box.begin; i < box.end; ++i)
                for (int c = 0; c < 3; ++c) total[c] += static_cast<uint64_t>(Component(colors[i].rgb, c)) * colors[i].pixels;
            const uint64_t n = box.pixels;
            // The mean weighted by pixels, with n / 2 added to round to nearest: a total of 11
            // over 4 pixels gives 13 / 4 = 3. n is never zero, since no split leaves an empty
            // half.
            colors_.push_back({static_cast<uint8_t>((total[0] + n / 2) / n), static_cast<uint8_t>((total[1] + n / 2) / n),
                               static_cast<uint8_t>((total[2] + n / 2) / n)});
        }
    }

    // Where a box sorted by channel c is cut in two: at the change of that channel's value nearest
    // to the pixel median, so both halves keep colours and neither spans the other's values. The
    // colour holding the median may be the box's first or last (a large flat area): the cut then
    // falls on its one side that still has colours beyond it.
    static size_t MedianCutPoint(const std::vector<ColorCount>& colors, const ColorBox& box, int c) {
        // Say the channel values 10, 20 and 30 have 3, 5 and 2 pixels. Half is 5, and the median
        // falls on 20 with 3 pixels below it. Cutting before 20 is 2 pixels off the half, cutting
        // after it is 3 off, so the cut goes before: 10 on one side, 20 and 30 on the other.
        const uint64_t half = box.pixels / 2;
        uint64_t below = 0;  // pixels before index i
        // The walk stops at the last colour of the box at the latest, so median is a valid index
        // even when that colour holds nearly all the pixels.
        size_t median = box.begin;
        while (median + 1 < box.end && below + colors[median].pixels <= half) below += colors[median++].pixels;
        const int value = Component(colors[median].rgb, c);
        // The sort orders by this channel first, so colours with the same value are neighbours.
        // Both walks start at the median and correct their pixel counts as they go.
        size_t first = median;  // the run of colours sharing the median's value
        uint64_t beforeFirst = below;
        while (first > box.begin && Component(colors[first - 1].rgb, c) == value) beforeFirst -= colors[--first].pixels;
        size_t last = median;
        uint64_t beforeEnd = below;
        while (last < box.end && Component(colors[last].rgb, c) == value) beforeEnd += colors[last++].pixels;
        // The caller picks only a channel whose width is above zero, so some colour has another
        // value. If the run touches one end of the box it cannot touch the other, and the returned
        // cut lies strictly inside.
        if (first == box.begin) return last;
        if (last == box.end) return first;
        const uint64_t offFirst = half - beforeFirst;  // beforeFirst <= half
        // The counts are unsigned, so the smaller is always taken from the larger.
        const uint64_t offLast = beforeEnd > half ? beforeEnd - half : half - beforeEnd;
        return offLast < offFirst ? last : first;
    }

    // A colour's position here is the number written for its pixels, so the order must not change
    // once IndexOf has been used.
    std::vector<Rgb> colors_;
    // A colour's palette entry: every colour of a frame of few, else each as it is first met.
    std::unordered_map<uint32_t, uint8_t> index_;
};

// Output callback of giflib: UserData is the string handed to EGifOpen. Returning the full length
// reports that everything was written; giflib takes a different count as a failure.
int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

// Closes the encoder when EncodeGif leaves early. Its result is ignored because an error is
// already on its way to the caller.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

Result<std::string> EncodeGif(const std::vector<ClipFrame>& frames) {
    if (frames.empty()) return Error("a clip needs frames");
    const int32_t w = frames[0].picture.Width(), h = frames[0].picture.Height();
    // GIF stores widths and heights in 16 bits.
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return Error("GIF: the frames must be 1 to 65535 pixels a side");
    // Must be declared before gif: on an early return the closer may still append to this string,
    // so the string has to be destroyed later.
    std::string out;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, WriteToString, &error));
    if (!gif) return Error("GIF: cannot start the file");
    // Looping and frame timing are extension blocks, which belong to the 89a version of the
    // format.
    EGifSetGifVersion(gif.get(), true);
    // No global palette is given, since every frame brings its own colour map.
    if (EGifPutScreenDesc(gif.get(), w, h, 8, 0, nullptr) == GIF_ERROR) return Error("GIF: cannot write the screen");
    // Repeat for ever.
    static const GifByteType kLoop[] = {1, 0, 0};
    // The last block holds the byte 1 and then the repeat count in two bytes, where zero means
    // without end.
    if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 3, kLoop) == GIF_ERROR || EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
        return Error("GIF: cannot write the loop");
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (const ClipFrame& frame : frames) {
        if (frame.picture.Width() != w || frame.picture.Height() != h) return Error("GIF: the frames differ in size");
        GraphicsControlBlock control{};
        // Each frame covers the whole screen and has no transparent pixels, so nothing needs
        // clearing between frames.
        control.DisposalMode = DISPOSE_DO_NOT;
        // Rounds to hundredths of a second after applying the minimum: 5 ms is raised to 20 and
        // gives 2, 33 ms gives 3, and 1000 ms gives 100.
        control.DelayTime = (std::max(frame.durationMs, kGifShortestFrameMs) + 5) / 10;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType controlBytes[4];
        EGifGCBToExtension(&control, controlBytes);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, controlBytes) == GIF_ERROR)
            return Error("GIF: cannot write a frame's timing");
        FramePalette palette(frame.picture);
        // The map always has 256 entries. Those past the palette stay black and no pixel refers to
        // them.
        std::vector<GifColorType> colors(256, GifColorType{0, 0, 0});
        for (size_t i = 0; i < palette.Colors().size(); ++i)
            colors[i] = {palette.Colors()[i].r, palette.Colors()[i].g, palette.Colors()[i].b};
        std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colors.data()),
                                                                      GifFreeMapObject);
        if (!map || EGifPutImageDesc(gif.get(), 0, 0, w, h, false, map.get()) == GIF_ERROR)
            return Error("GIF: cannot write a frame");
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* p = frame.picture.Row(y);
            for (int32_t x = 0; x < w; ++x, p += 3) line[static_cast<size_t>(x)] = palette.IndexOf(p);
            if (EGifPutLine(gif.get(), line.data(), w) == GIF_ERROR) return Error("GIF: cannot write a frame");
        }
    }
    // Ownership is given up first so that GifCloser does not close the file a second time. Closing
    // by hand writes the end of the file into out and lets a failure there be reported, so it must
    // come before out is returned.
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR) return Error("GIF: cannot finish the file");
    return out;
}

// ---- WebP: libwebp's animation encoder, lossless, so every frame is exactly what was composed

#ifdef VELMOR_HAVE_WEBP
Result<std::string> EncodeWebp(const std::vector<ClipFrame>& frames, bool exact) {
    if (frames.empty()) return Error("a clip needs frames");
    const int32_t w = frames[0].picture.Width(), h = frames[0].picture.Height();
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return Error("WebP: the library does not match its headers");
    // Zero repeats the animation without end.
    options.anim_params.loop_count = 0;
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(WebPAnimEncoderNew(w, h, &options),
                                                                         WebPAnimEncoderDelete);
    if (!encoder) return Error("WebP: cannot start the animation");
    WebPConfig config;
    if (!WebPConfigInit(&config)) return Error("WebP: the library does not match its headers");
    config.lossless = exact ? 1 : 0;
    config.quality = exact ? 50 : 80;  // effort of the lossless search, or the lossy quality
    // The encoder wants the start time of each frame, not its length. Frames of 40, 40 and 1000 ms
    // start at 0, 40 and 80.
    int timestamp = 0;
    for (const ClipFrame& frame : frames) {
        if (frame.picture.Width() != w || frame.picture.Height() != h) return Error("WebP: the frames differ in size");
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) return Error("WebP: the library does not match its headers");
        // Keeps the picture as ARGB, so lossless frames do not go through a conversion to YUV that
        // would change their colours.
        picture.use_argb = 1;
        picture.width = w;
        picture.height = h;
        // Rows are copied one by one into a buffer without gaps, so the stride of w * 3 given to
        // the import is right however the bitmap lays out its rows.
        std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3 * static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(frame.picture.Row(y), static_cast<size_t>(w) * 3, bgr.data() + static_cast<size_t>(y) * w * 3);
        const bool added = WebPPictureImportBGR(&picture, bgr.data(), w * 3) &&
                           WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        // Released before the result is looked at, so a failed frame frees its pixels too.
        WebPPictureFree(&picture);
        if (!added) return Error(std::string("WebP: cannot add a frame: ") + WebPAnimEncoderGetError(encoder.get()));
        timestamp += frame.durationMs;
    }
    // The call without a picture marks the end. Its timestamp, the sum of all durations, is what
    // gives the last frame its length.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr)) return Error("WebP: cannot end the animation");
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data)) return Error("WebP: cannot assemble the animation");
    // Copies the bytes out before WebPDataClear frees the library's buffer.
    std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return out;
}
#endif

bool IsWebp(const std::string& path) { return AsciiUpper(ExtractFileExt(path)) == ".WEBP"; }
bool IsGif(const std::string& path) { return AsciiUpper(ExtractFileExt(path)) == ".GIF"; }

// Escapes one character at a time, so the ampersand of a replacement is never escaped again. With
// the quote covered, the result also fits inside a double-quoted attribute.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Pads the number to three digits so the files sort by style, and lowers the extension: style 7
// with ".GIF" gives "style-007.gif".
std::string ClipName(int32_t style, const std::string& extension) {
    char name[32];
    std::snprintf(name, sizeof name, "style-%03d", style);
    return name + AsciiLower(extension);
}

}  // namespace

std::vector<ClipFrame> TransitionClip(const Bitmap24& oldPicture, const Bitmap24& newPicture, int32_t style,
                                      int32_t step, int32_t delay) {
    // Declared before screen, which is constructed with it, so it is also destroyed after it.
    RecordingClock clock;
    TransitionDisplay screen(nullptr, clock);
    screen.SetColor(0x000000);
    screen.SetBounds(0, 0, oldPicture.Width(), oldPicture.Height());
    screen.SetThreaded(false);
    // The old picture first, at once, so the component shows exactly it when the transition starts.
    screen.SetStyle(0);
    screen.SetPicture(oldPicture);
    screen.StartTransition();
    screen.HandlePaint();

    // The handler is installed only now, after the old picture has been shown, so that first run
    // adds no frames. Each report stores the bitmap by value, because the screen goes on changing.
    std::vector<ClipFrame> frames;
    screen.OnProgress = [&frames, delay](TransitionDisplay& s) {
        frames.push_back({s.ScreenBitmap(), delay});
    };
    screen.SetStyle(static_cast<StyleNumber>(style));
    screen.SetStep(static_cast<uint16_t>(step));
    screen.SetDelay(static_cast<uint16_t>(delay));
    screen.SetPicture(newPicture);
    // Seeded as the last step before the run, so nothing done during the setup can shift the
    // random sequence.
    SharedRandom().SetSeed(kClipSeed);
    screen.StartTransition();
    // The run is not threaded, so all frames are in the list by now. Only the last one gets the
    // longer hold.
    if (!frames.empty()) frames.back().durationMs = kClipHoldMs;
    return frames;
}

// The answer depends on the build: without VELMOR_HAVE_WEBP, ".webp" counts as unknown.
bool KnowsClipExtension(const std::string& path) {
#ifdef VELMOR_HAVE_WEBP
    if (IsWebp(path)) return true;
#endif
    return IsGif(path);
}

Status WriteClip(const std::string& path, const std::vector<ClipFrame>& frames, bool exact) {
    // Starts out as the error for an unsupported extension, and an encoder replaces it. A .webp
    // path in a build without libwebp therefore ends in this message, which then names only .gif.
    Result<std::string> bytes = Error("clips are .gif" + std::string(KnowsClipExtension("x.webp") ? " or .webp" : "") +
                                      ", not " + path);
    if (IsGif(path)) {
        bytes = EncodeGif(frames);
    } else if (IsWebp(path)) {
#ifdef VELMOR_HAVE_WEBP
        bytes = EncodeWebp(frames, exact);
#endif
    }
    (void)exact;
    // Returns before the file is touched, so a failed encoding leaves an existing file at path as
    // it was.
    if (!bytes) return Error(bytes.error());
    if (!WriteWholeFile(path, *bytes)) return Error("cannot write " + path);
    return Status();
}

Status WriteStyleClips(const std::string& folder, const std::string& extension, const Bitmap24& oldPicture,
                       const Bitmap24& newPicture, int32_t step, int32_t delay) {
    // Checked before the folder is created, so a wrong extension leaves nothing behind. The "x"
    // turns the bare extension into a file name.
    if (!KnowsClipExtension("x" + extension)) return Error("clips are .gif or .webp, not " + extension);
    if (!CreateFolders(folder)) return Error("cannot create " + folder);
    const std::string base = folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
    std::string cells;
    for (int32_t style = 1; style <= kStyleCount; ++style) {
        const std::string name = ClipName(style, extension);
        Status s = WriteClip(base + name, TransitionClip(oldPicture, newPicture, style, step, delay));
        // The first failure ends the run. Clips already written stay in the folder, but the page
        // is not written.
        if (!s) return s;
        // The image is named without its folder, so the page still works when the whole folder is
        // moved.
        cells += "<figure><img src=\"" + name + "\" width=\"" + std::to_string(oldPicture.Width()) + "\" height=\"" +
                 std::to_string(oldPicture.Height()) + "\" alt=\"style " + std::to_string(style) + "\"><figcaption><b>" +
                 std::to_string(style) + "</b> " + HtmlText(StyleName(style)) + "</figcaption></figure>\n";
    }
    const std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Velmor transition styles</title>\n"
        "<style>body{font:14px sans-serif;margin:16px;background:#fff;color:#222}"
        "main{display:grid;grid-template-columns:repeat(auto-fill,minmax(" +
        std::to_string(oldPicture.Width() + 8) +
        "px,1fr));gap:12px}figure{margin:0}img{display:block;image-rendering:pixelated}"
        "figcaption{margin-top:4px}</style></head>\n<body><h1>Velmor transition styles</h1>\n<p>Step " +
        std::to_string(step) + ", " + std::to_string(delay) + " ms a frame.</p>\n<main>\n" + cells +
        "</main></body></html>\n";
    // Written last, so every clip that the page refers to has been written by then.
    if (!WriteWholeFile(base + "index.html", page)) return Error("cannot write " + base + "index.html");
    return Status();
}

}  // namespace velmor::render
