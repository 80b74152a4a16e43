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

constexpr uint32_t kClipSeed = 0x5EED;

// The hand-off service of the recording: its clock moves a long way at every look, so the
// component's non-threaded run never waits for Delay and composes its frames back to back.
class RecordingClock : public MainThreadQueue {
public:
    uint32_t TickCount() const override { return now_ += 1u << 20; }

private:
    mutable uint32_t now_ = 0;
};

// ---- GIF: a median-cut palette per frame

struct Rgb {
    uint8_t r, g, b;
};

// A box of the colour cube, over the 15-bit histogram bins it holds.
struct ColorBox {
    std::vector<uint16_t> bins;
    uint64_t pixels = 0;
};

uint16_t BinOf(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

int Channel(uint16_t bin, int c) { return (bin >> (10 - 5 * c)) & 31; }

class FramePalette {
public:
    explicit FramePalette(const Bitmap24& frame) {
        // Exactly the frame's colours when they are few enough (flat pictures, most frames of a
        // transition between two of them); otherwise median cut over a 15-bit histogram.
        std::unordered_map<uint32_t, uint8_t> exact;
        bool few = true;
        for (int32_t y = 0; y < frame.Height() && few; ++y) {
            const uint8_t* p = frame.Row(y);
            for (int32_t x = 0; x < frame.Width(); ++x, p += 3) {
                const uint32_t key = (p[2] << 16) | (p[1] << 8) | p[0];
                if (exact.count(key)) continue;
                if (exact.size() == 256) {
                    few = false;
                    break;
                }
                exact.emplace(key, static_cast<uint8_t>(exact.size()));
                colors_.push_back({p[2], p[1], p[0]});
            }
        }
        if (few) {
            exact_ = std::move(exact);
            return;
        }
        colors_.clear();
        MedianCut(frame);
    }

    const std::vector<Rgb>& Colors() const { return colors_; }

    uint8_t IndexOf(const uint8_t* bgr) {
        if (!exact_.empty()) return exact_.at((bgr[2] << 16) | (bgr[1] << 8) | bgr[0]);
        const uint16_t bin = BinOf(bgr[2], bgr[1], bgr[0]);
        int16_t& cached = nearest_[bin];
        if (cached < 0) {
            int best = 0;
            int bestDistance = 1 << 30;
            const int r = (Channel(bin, 0) << 3) | 4, g = (Channel(bin, 1) << 3) | 4, b = (Channel(bin, 2) << 3) | 4;
            for (size_t i = 0; i < colors_.size(); ++i) {
                const int dr = colors_[i].r - r, dg = colors_[i].g - g, db = colors_[i].b - b;
                const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;  // green counts most to the eye
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<int>(i);
                }
            }
            cached = static_cast<int16_t>(best);
        }
        return static_cast<uint8_t>(cached);
    }

private:
    void MedianCut(const Bitmap24& frame) {
        std::vector<uint32_t> count(1u << 15);
        std::vector<std::array<uint64_t, 3>> sum(1u << 15);
        for (int32_t y = 0; y < frame.Height(); ++y) {
            const uint8_t* p = frame.Row(y);
            for (int32_t x = 0; x < frame.Width(); ++x, p += 3) {
                const uint16_t bin = BinOf(p[2], p[1], p[0]);
                ++count[bin];
                sum[bin][0] += p[2];
                sum[bin][1] += p[1];
                sum[bin][2] += p[0];
            }
        }
        std::vector<ColorBox> boxes(1);
        for (uint32_t bin = 0; bin < count.size(); ++bin) {
            if (!count[bin]) continue;
            boxes[0].bins.push_back(static_cast<uint16_t>(bin));
            boxes[0].pixels += count[bin];
        }
        while (boxes.size() < 256) {
            // Split the box whose widest channel, weighted by its pixels, is largest.
            size_t pick = boxes.size();
            uint64_t pickScore = 0;
            int pickChannel = 0;
            for (size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].bins.size() < 2) continue;
                for (int c = 0; c < 3; ++c) {
                    int lo = 31, hi = 0;
                    for (uint16_t bin : boxes[i].bins) {
                        lo = std::min(lo, Channel(bin, c));
                        hi = std::max(hi, Channel(bin, c));
                    }
                    const uint64_t score = static_cast<uint64_t>(hi - lo) * boxes[i].pixels;
                    if (hi > lo && score >= pickScore) {
                        pick = i;
                        pickScore = score;
                        pickChannel = c;
                    }
                }
            }
            if (pick == boxes.size()) break;
            ColorBox& box = boxes[pick];
            std::sort(box.bins.begin(), box.bins.end(),
                      [c = pickChannel](uint16_t a, uint16_t b) { return Channel(a, c) < Channel(b, c); });
            uint64_t half = 0;
            size_t cut = 0;
            while (cut + 1 < box.bins.size() && (half += count[box.bins[cut]]) < box.pixels / 2) ++cut;
            ColorBox upper;
            upper.bins.assign(box.bins.begin() + static_cast<std::ptrdiff_t>(cut + 1), box.bins.end());
            box.bins.resize(cut + 1);
            for (uint16_t bin : upper.bins) upper.pixels += count[bin];
            box.pixels -= upper.pixels;
            boxes.push_back(std::move(upper));
        }
        for (const ColorBox& box : boxes) {
            std::array<uint64_t, 3> total{};
            for (uint16_t bin : box.bins)
                for (int c = 0; c < 3; ++c) total[c] += sum[bin][c];
            const uint64_t n = std::max<uint64_t>(box.pixels, 1);
            colors_.push_back({static_cast<uint8_t>((total[0] + n / 2) / n), static_cast<uint8_t>((total[1] + n / 2) / n),
                               static_cast<uint8_t>((total[2] + n / 2) / n)});
        }
        nearest_.assign(1u << 15, -1);
    }

    std::vector<Rgb> colors_;
    std::unordered_map<uint32_t, uint8_t> exact_;
    std::vector<int16_t> nearest_;
};

int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

Result<std::string> EncodeGif(const std::vector<ClipFrame>& frames) {
    if (frames.empty()) return Error("a clip needs frames");
    const int32_t w = frames[0].picture.Width(), h = frames[0].picture.Height();
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return Error("GIF: the frames must be 1 to 65535 pixels a side");
    std::string out;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, WriteToString, &error));
    if (!gif) return Error("GIF: cannot start the file");
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), w, h, 8, 0, nullptr) == GIF_ERROR) return Error("GIF: cannot write the screen");
    // Repeat for ever.
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 3, kLoop) == GIF_ERROR || EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
        return Error("GIF: cannot write the loop");
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (const ClipFrame& frame : frames) {
        if (frame.picture.Width() != w || frame.picture.Height() != h) return Error("GIF: the frames differ in size");
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = (std::max(frame.durationMs, kGifShortestFrameMs) + 5) / 10;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType controlBytes[4];
        EGifGCBToExtension(&control, controlBytes);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, controlBytes) == GIF_ERROR)
            return Error("GIF: cannot write a frame's timing");
        FramePalette palette(frame.picture);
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
    options.anim_params.loop_count = 0;
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(WebPAnimEncoderNew(w, h, &options),
                                                                         WebPAnimEncoderDelete);
    if (!encoder) return Error("WebP: cannot start the animation");
    WebPConfig config;
    if (!WebPConfigInit(&config)) return Error("WebP: the library does not match its headers");
    config.lossless = exact ? 1 : 0;
    config.quality = exact ? 50 : 80;  // effort of the lossless search, or the lossy quality
    int timestamp = 0;
    for (const ClipFrame& frame : frames) {
        if (frame.picture.Width() != w || frame.picture.Height() != h) return Error("WebP: the frames differ in size");
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) return Error("WebP: the library does not match its headers");
        picture.use_argb = 1;
        picture.width = w;
        picture.height = h;
        std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3 * static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(frame.picture.Row(y), static_cast<size_t>(w) * 3, bgr.data() + static_cast<size_t>(y) * w * 3);
        const bool added = WebPPictureImportBGR(&picture, bgr.data(), w * 3) &&
                           WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        WebPPictureFree(&picture);
        if (!added) return Error(std::string("WebP: cannot add a frame: ") + WebPAnimEncoderGetError(encoder.get()));
        timestamp += frame.durationMs;
    }
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr)) return Error("WebP: cannot end the animation");
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data)) return Error("WebP: cannot assemble the animation");
    std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return out;
}
#endif

bool IsWebp(const std::string& path) { return AsciiUpper(ExtractFileExt(path)) == ".WEBP"; }
bool IsGif(const std::string& path) { return AsciiUpper(ExtractFileExt(path)) == ".GIF"; }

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

std::string ClipName(int32_t style, const std::string& extension) {
    char name[32];
    std::snprintf(name, sizeof name, "style-%03d", style);
    return name + AsciiLower(extension);
}

}  // namespace

std::vector<ClipFrame> TransitionClip(const Bitmap24& oldPicture, const Bitmap24& newPicture, int32_t style,
                                      int32_t step, int32_t delay) {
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

    std::vector<ClipFrame> frames;
    screen.OnProgress = [&frames, delay](TransitionDisplay& s) {
        frames.push_back({s.ScreenBitmap(), delay});
    };
    screen.SetStyle(static_cast<TShowStyle>(style));
    screen.SetStep(static_cast<uint16_t>(step));
    screen.SetDelay(static_cast<uint16_t>(delay));
    screen.SetPicture(newPicture);
    SharedRandom().SetSeed(kClipSeed);
    screen.StartTransition();
    if (!frames.empty()) frames.back().durationMs = kClipHoldMs;
    return frames;
}

bool KnowsClipExtension(const std::string& path) {
#ifdef VELMOR_HAVE_WEBP
    if (IsWebp(path)) return true;
#endif
    return IsGif(path);
}

Status WriteClip(const std::string& path, const std::vector<ClipFrame>& frames, bool exact) {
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
    if (!bytes) return Error(bytes.error());
    if (!WriteWholeFile(path, *bytes)) return Error("cannot write " + path);
    return Status();
}

Status WriteStyleClips(const std::string& folder, const std::string& extension, const Bitmap24& oldPicture,
                       const Bitmap24& newPicture, int32_t step, int32_t delay) {
    if (!KnowsClipExtension("x" + extension)) return Error("clips are .gif or .webp, not " + extension);
    if (!CreateFolders(folder)) return Error("cannot create " + folder);
    const std::string base = folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
    std::string cells;
    for (int32_t style = 1; style <= kStyleCount; ++style) {
        const std::string name = ClipName(style, extension);
        Status s = WriteClip(base + name, TransitionClip(oldPicture, newPicture, style, step, delay));
        if (!s) return s;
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
    if (!WriteWholeFile(base + "index.html", page)) return Error("cannot write " + base + "index.html");
    return Status();
}

}  // namespace velmor::render
