/*
 * Composes single transition frames on demand by moving a display component to a given style and
 * progress, without playing the transition. The contact sheet and the timing run both feed
 * generated test pictures to one renderer and then ask it for frame after frame. The frame they
 * get back is a reference to the component's own screen, so it has to be used or copied before the
 * next one is composed. Picture files are read and written by helpers that go by the file's
 * extension.
 */
#include "frame_renderer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>

#include "bitmap_font.h"
#include "core/random.h"
#include "core/text.h"
#include "picture/codecs.h"
#include "effects/effect_table.h"
#include "raster/stretch.h"

namespace velmor::render {

namespace {

constexpr uint32_t kRenderSeed = 0x5EED;

// Takes a copy, so the sort leaves the caller's order alone. An even count averages the middle
// two: 1, 2, 3, 10 gives 2.5, and the one slow sample hardly matters.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Timings are the thread's processor time where the system gives it finely (Linux), so that a
// busy machine does not make frames look slower than they are; elsewhere the steady clock.
double NowMs() {
#if defined(__linux__)
    // This clock counts only the calling thread, so work done on another thread would be missing
    // from the timings.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
#else
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// start must come from NowMs on the same thread, as the clock may be a per-thread one.
double MsSince(double start) { return NowMs() - start; }

}  // namespace

FrameRenderer::FrameRenderer(const Bitmap24& oldPicture, const Bitmap24& newPicture)
    : screen_(std::make_unique<TransitionDisplay>(nullptr, queue_)) {
    // The order matters: the old picture is shown and painted first, then manual mode is set, and
    // only then is the new picture started. The component is left inside that transition, and
    // Compose moves it from there.
    TransitionDisplay& s = *screen_;
    s.SetColor(0x000000);
    s.SetBounds(0, 0, oldPicture.Width(), oldPicture.Height());
    s.SetThreaded(false);
    s.SetStyle(0);
    s.SetPicture(oldPicture);
    s.StartTransition();
    s.HandlePaint();
    s.SetManual(true);
    s.SetPicture(newPicture);
    s.StartTransition();
}

FrameRenderer::~FrameRenderer() = default;

const Bitmap24& FrameRenderer::Compose(int32_t style, int32_t progress, int32_t step) {
    TransitionDisplay& s = *screen_;
    s.SetStyle(static_cast<StyleNumber>(style));
    // Asking for 50 twice goes 50, 0, 50, while asking for 0 twice goes by way of 1.
    s.SetStep(static_cast<uint16_t>(step));
    // Composing needs a change of Progress: pass through another value first when it is the same.
    if (s.Progress() == progress) s.SetProgress(progress == 0 ? 1 : 0);
    // Seeded after the detour above, since that may compose a frame too and use up random numbers.
    // Seeding earlier would make the result depend on the previous call.
    SharedRandom().SetSeed(kRenderSeed);
    s.SetProgress(progress);
    return s.ScreenBitmap();
}

Bitmap24 TestPicture(int32_t width, int32_t height, bool isNew) {
    Bitmap24 b(width, height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = b.Row(y);
        for (int32_t x = 0; x < width; ++x) {
            // Runs from 0 in the first column to 255 in the last: at width 101, column 50 gives
            // 127. The max keeps a picture one pixel wide from dividing by zero.
            const uint8_t fx = static_cast<uint8_t>(x * 255 / std::max(width - 1, 1));
            const uint8_t fy = static_cast<uint8_t>(y * 255 / std::max(height - 1, 1));
            uint8_t r, g, bl;
            if (isNew) {  // warm, diagonal stripes
                // Bands are 24 pixels wide along the diagonal: sums of x and y from 0 to 23 are a
                // stripe, 24 to 47 are not.
                const bool stripe = ((x + y) / 24) % 2 == 0;
                r = static_cast<uint8_t>(200 + fx / 5);
                g = static_cast<uint8_t>(stripe ? 120 + fy / 4 : 60 + fy / 4);
                // Blue is at most 40 here and at least 140 in the old picture, so the two differ
                // at every pixel whatever red and green do.
                bl = static_cast<uint8_t>(stripe ? 40 : 20);
            } else {  // cool, a grid
                const bool line = x % 32 == 0 || y % 32 == 0;
                r = static_cast<uint8_t>(line ? 220 : 20 + fx / 8);
                g = static_cast<uint8_t>(line ? 220 : 60 + fy / 3);
                bl = static_cast<uint8_t>(line ? 220 : 140 + fx / 3);
            }
            // Rows are stored as blue, green, red.
            row[3 * x] = bl;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
    }
    // A label that shows which picture it is and which way up it stands.
    const std::string label = isNew ? "NEW" : "OLD";
    // The letters grow with the picture but never fall below scale 1: 320 x 240 gives min(8, 10) =
    // 8.
    const int32_t scale = std::max(1, std::min(width / 40, height / 24));
    DrawText(b, scale * 2, scale * 2, label, isNew ? 0x000000 : 0xFFFFFF, scale);
    const std::string corner = isNew ? "B" : "A";
    DrawText(b, width - scale * 8, height - scale * 10, corner, isNew ? 0x000000 : 0xFFFFFF, scale);
    return b;
}

Result<Bitmap24> ReadPicture(const std::string& path) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    if (ext != ".BMP" && ext != ".DIB" && ext != ".PNG")
        return Error("pictures are read as .bmp or .png, not \"" + ext + "\": " + path);
    return DecodePictureFile(path, 0x000000);
}

// An unknown extension is refused before any file is touched.
Status WritePicture(const std::string& path, const Bitmap24& bitmap) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    if (ext == ".PNG") return SavePng(path, bitmap);
    if (ext == ".BMP") return SaveBmp(path, bitmap);
    return Error("the output's extension must be .png or .bmp: " + path);
}

Bitmap24 ContactSheet(int32_t thumbWidth, int32_t thumbHeight) {
    constexpr int32_t kColumns = 5;
    constexpr int32_t kGap = 4;
    constexpr int32_t kLabel = kGlyphHeight + 4;
    const int32_t progresses[3] = {25, 50, 75};
    // Three thumbnails, two gaps of 2 pixels between them and a margin on either side: a thumbnail
    // width of 64 gives 192 + 4 + 8 = 204.
    const int32_t cellWidth = 3 * thumbWidth + 2 * 2 + kGap * 2;
    const int32_t cellHeight = kLabel + thumbHeight + kGap * 2;
    // Rounds up, so a last row that is only partly filled still gets its space.
    const int32_t rows = (kStyleCount + kColumns - 1) / kColumns;
    Bitmap24 sheet(kColumns * cellWidth, rows * cellHeight);
    sheet.Fill(0x202020);

    // The transitions are composed at a size where their geometry shows, then shrunk.
    const int32_t w = std::max(thumbWidth * 2, 64), h = std::max(thumbHeight * 2, 48);
    // One renderer serves the whole sheet, because Compose sets style, step and progress anew on
    // each call.
    FrameRenderer renderer(TestPicture(w, h, false), TestPicture(w, h, true));
    for (int32_t style = 1; style <= kStyleCount; ++style) {
        // Styles count from 1 and cells from 0: style 6 lands in the first column of the second
        // row.
        const int32_t cx = ((style - 1) % kColumns) * cellWidth + kGap;
        const int32_t cy = ((style - 1) / kColumns) * cellHeight + kGap;
        std::string label = std::to_string(style) + " " + StyleName(style);
        const int32_t maxChars = (cellWidth - kGap) / kGlyphAdvance;
        // Cut to the cell's width, so a long name does not run into the next cell.
        if (static_cast<int32_t>(label.size()) > maxChars) label.resize(static_cast<size_t>(maxChars));
        DrawText(sheet, cx, cy + 1, label, 0xE0E0E0);
        for (int i = 0; i < 3; ++i) {
            // The reference is shrunk into the sheet before the next Compose changes the screen
            // behind it.
            const Bitmap24& frame = renderer.Compose(style, progresses[i]);
            StretchCopy(sheet, Rect{cx + i * (thumbWidth + 2), cy + kLabel, cx + i * (thumbWidth + 2) + thumbWidth,
                                    cy + kLabel + thumbHeight},
                        frame, frame.Bounds());
        }
    }
    return sheet;
}

BenchResult Bench(int32_t width, int32_t height, int32_t onlyStyle) {
    BenchResult result;
    const Bitmap24 a = TestPicture(width, height, false);
    const Bitmap24 b = TestPicture(width, height, true);

    // The machine's speed drifts during a run (other work on the same cores, clock changes), and
    // drift only ever adds time. So every style is timed in three rounds through all styles, set
    // against copies timed just before its frames each time, and keeps its best round.
    Bitmap24 copyTarget(width, height);
    // Times plain copies of one whole frame, the yardstick that makes styles comparable between
    // machines.
    auto timeCopies = [&](int count) {
        std::vector<double> copies;
        for (int i = 0; i < count; ++i) {
            const double start = NowMs();
            std::memcpy(copyTarget.Data(), a.Data(), a.ByteSize());
            copies.push_back(MsSince(start));
        }
        return copies;
    };
    std::vector<double> allCopies = timeCopies(50);  // warms the buffers up too

    FrameRenderer renderer(a, b);
    constexpr int32_t kStep = 4;
    constexpr int kRounds = 3;
    // A negative onlyStyle selects every style, including 0. A number above the last style leaves
    // the list empty.
    for (int32_t style = 0; style <= kStyleCount; ++style)
        if (onlyStyle < 0 || style == onlyStyle) result.styles.push_back({style, 0, 0});
    for (int round = 0; round < kRounds; ++round) {
        for (StyleTiming& timing : result.styles) {
            const std::vector<double> copies = timeCopies(15);
            allCopies.insert(allCopies.end(), copies.begin(), copies.end());
            const double copyMs = Median(copies);
            std::vector<double> frames;
            // Progress runs 4, 8 and so on to 100, which makes 25 frames. No two calls in a row
            // ask for the same progress, as 100 is followed by 4, so Compose does not slip a
            // second composition into a timing.
            for (int32_t p = kStep; p <= 100; p += kStep) {
                const double start = NowMs();
                renderer.Compose(timing.style, p, kStep);
                frames.push_back(MsSince(start));
            }
            const double ms = Median(frames);
            // If the clock is too coarse to see a copy, the median is 0 and the ratio is set to 0
            // instead of dividing by it.
            const double ratio = copyMs > 0 ? ms / copyMs : 0;
            // Round 0 is stored unconditionally because the entries start with a ratio of 0, which
            // no later round could beat. Rounds are compared by ratio, and the milliseconds kept
            // are those of the same round.
            if (round == 0 || ratio < timing.ratio) timing = {timing.style, ms, ratio};
        }
    }
    result.copyMs = Median(allCopies);
    return result;
}

}  // namespace velmor::render
