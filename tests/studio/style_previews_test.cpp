#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/file_io.h"
#include "picture/codecs.h"
#include "studio/style_previews.h"
#include "studio/thumbnail_badges.h"
#include "tests/support/temp_folder.h"

namespace velmor::studio {
namespace {

using testing::TempFolder;

// A picture of one colour with a mark in its top-left quarter, so a turned or mirrored copy shows.
Bitmap24 Marked(int32_t w, int32_t h, ColorRef color, ColorRef mark) {
    Bitmap24 b(w, h);
    b.Fill(color);
    b.FillRect({0, 0, w / 4, h / 4}, mark);
    return b;
}

bool AllOf(const Bitmap24& b, ColorRef c) {
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != c) return false;
    return true;
}

// Waits up to a few seconds for done; the workers of a loaded machine may be slow to start.
template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// Styles of every family: rectangles, unrolls, curves, bars, shreds (random), diagonals, fade,
// push and the table styles at the end.
TEST(StyleFrames, RunFromTheFirstPictureToTheSecondThroughFramesOfTheirOwn) {
    const Bitmap24 from = Marked(96, 64, 0x204080, 0xFFFFFF), to = Marked(96, 64, 0x40C0F0, 0x000000);
    for (int style : {1, 17, 40, 61, 80, 95, 101, 113, 128, 140, 150}) {
        SCOPED_TRACE(style);
        const std::vector<Bitmap24> frames = RenderStyleFrames(from, to, static_cast<StyleNumber>(style), 8);
        ASSERT_EQ(frames.size(), 8u);
        EXPECT_EQ(frames.front(), from);
        EXPECT_EQ(frames.back(), to);
        // Between them the style shows: some frame is neither picture, and the frames move on (a
        // building-up style moves in blocks, so two of its six middle frames may be all that differ).
        bool between = false;
        std::set<std::vector<uint8_t>> distinct;
        for (size_t i = 1; i + 1 < frames.size(); ++i) {
            between = between || (frames[i] != from && frames[i] != to);
            distinct.insert(std::vector<uint8_t>(frames[i].Data(), frames[i].Data() + frames[i].ByteSize()));
        }
        EXPECT_TRUE(between);
        EXPECT_GE(distinct.size(), 2u);
    }
}

TEST(StyleFrames, TwoFramesAtTheLeast) {
    const Bitmap24 from = Marked(20, 10, 0x000000, 0xFFFFFF), to = Marked(20, 10, 0xFFFFFF, 0x000000);
    const std::vector<Bitmap24> frames = RenderStyleFrames(from, to, 1, 0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], from);
    EXPECT_EQ(frames[1], to);
}

// A project folder as authors have them: a missing file and a broken one before the readable
// pictures, one of them wide and one tall.
TEST(PreviewPair, TakesTheFirstTwoReadablePicturesShrunkToCoverTheCell) {
    TempFolder folder("style-previews");
    WriteWholeFile(folder.file("broken.jpg"), "not a jpeg");
    Bitmap24 wide(400, 100);
    wide.Fill(0x0000FF);
    wide.FillRect({0, 0, 100, 100}, 0x00FF00);  // cut off: the cell is less wide than this picture
    ASSERT_TRUE(SaveBmp(folder.file("wide.bmp"), wide));
    Bitmap24 tall(50, 200);
    tall.Fill(0xFF0000);
    ASSERT_TRUE(SaveBmp(folder.file("tall.bmp"), tall));
    Bitmap24 third(50, 50);
    ASSERT_TRUE(SaveBmp(folder.file("third.bmp"), third));

    const PreviewPair pair = MakePreviewPair({folder.file("gone.png"), folder.file("broken.jpg"), folder.file("wide.bmp"),
                                              folder.file("tall.bmp"), folder.file("third.bmp")},
                                             96, 64);
    EXPECT_TRUE(pair.fromProject);
    ASSERT_EQ(pair.from.Width(), 96);
    ASSERT_EQ(pair.from.Height(), 64);
    ASSERT_EQ(pair.to.Width(), 96);
    ASSERT_EQ(pair.to.Height(), 64);
    EXPECT_TRUE(AllOf(pair.from, 0x0000FF));  // the wide picture's middle
    EXPECT_TRUE(AllOf(pair.to, 0xFF0000));
}

TEST(PreviewPair, PlainColoursWithFewerThanTwoReadablePictures) {
    TempFolder folder("style-previews");
    Bitmap24 one(30, 20);
    one.Fill(0x00FF00);
    ASSERT_TRUE(SaveBmp(folder.file("one.bmp"), one));
    WriteWholeFile(folder.file("broken.png"), "not a png");
    const std::vector<std::vector<std::string>> cases = {
        {},                                                  // a project without pictures
        {folder.file("one.bmp"), folder.file("broken.png")}, // one readable picture
        {folder.file("gone.jpg"), folder.file("gone.png")},  // none there at all
    };
    for (const auto& paths : cases) {
        const PreviewPair pair = MakePreviewPair(paths, 48, 32);
        EXPECT_FALSE(pair.fromProject);
        EXPECT_TRUE(AllOf(pair.from, kPreviewFromColor));
        EXPECT_TRUE(AllOf(pair.to, kPreviewToColor));
        EXPECT_EQ(pair.to.Width(), 48);
    }
}

struct Delivered {
    std::mutex mutex;
    std::map<uint64_t, std::map<int, std::vector<Bitmap24>>> sets;  // by generation, by style
    std::set<std::thread::id> threads;
    size_t Count(uint64_t generation) {
        std::lock_guard<std::mutex> lock(mutex);
        return sets[generation].size();
    }
};

TEST(StylePreviewSets, EveryStyleOnceOnWorkersBetweenTheProjectsPictures) {
    TempFolder folder("style-previews");
    for (auto [name, color] : {std::pair{"a.bmp", 0x0000FFu}, std::pair{"b.bmp", 0x00FF00u}}) {
        Bitmap24 b(60, 40);
        b.Fill(color);
        ASSERT_TRUE(SaveBmp(folder.file(name), b));
    }
    Delivered got;
    StylePreviews previews([&](uint64_t generation, StyleNumber style, std::vector<Bitmap24> frames) {
        std::lock_guard<std::mutex> lock(got.mutex);
        EXPECT_EQ(got.sets[generation].count(style), 0u) << "style " << int(style) << " twice";
        got.sets[generation][style] = std::move(frames);
        got.threads.insert(std::this_thread::get_id());
    }, 2);
    const uint64_t generation = previews.Start({folder.file("a.bmp"), folder.file("b.bmp")}, 30, 20, 5);
    ASSERT_TRUE(WaitFor([&] { return got.Count(generation) == kStyleCount; }));
    std::lock_guard<std::mutex> lock(got.mutex);
    EXPECT_EQ(got.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(got.sets[generation].begin()->first, 1);
    EXPECT_EQ(got.sets[generation].rbegin()->first, kStyleCount);
    for (const auto& [style, frames] : got.sets[generation]) {
        ASSERT_EQ(frames.size(), 5u) << style;
        EXPECT_TRUE(AllOf(frames.front(), 0x0000FF)) << style;
        EXPECT_TRUE(AllOf(frames.back(), 0x00FF00)) << style;
    }
}

// The author opens another project while the previews of the last one are being made: what is
// left of the old set never arrives after the change, and every frame delivered as the new set's is
// of the new set (a worker that went on while the change waited for a slow hand-over once delivered
// the old set's frames under the new set's number).
TEST(StylePreviewSets, ANewSetCancelsTheOneUnderway) {
    std::atomic<int> slow{1};
    Delivered got;
    std::vector<std::pair<uint64_t, int32_t>> widths;  // every delivery: set, frame width
    StylePreviews previews([&](uint64_t generation, StyleNumber style, std::vector<Bitmap24> frames) {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard<std::mutex> lock(got.mutex);
        widths.emplace_back(generation, frames.front().Width());
        got.sets[generation][style] = std::move(frames);
    }, 2);
    const uint64_t first = previews.Start({}, 64, 48, 6);
    ASSERT_TRUE(WaitFor([&] { return got.Count(first) >= 3; }));
    const uint64_t second = previews.Start({}, 32, 24, 3);
    const size_t atChange = got.Count(first);
    EXPECT_LT(atChange, static_cast<size_t>(kStyleCount));
    slow = 0;
    ASSERT_TRUE(WaitFor([&] { return got.Count(second) == kStyleCount; }));
    EXPECT_EQ(got.Count(first), atChange);
    std::lock_guard<std::mutex> lock(got.mutex);
    for (const auto& [generation, width] : widths) {
        EXPECT_EQ(width, generation == first ? 64 : 32) << "a frame of set " << generation;
    }
}

TEST(StylePreviewSets, CancelStopsDeliveriesAndDestroyingMidSetJoins) {
    Delivered got;
    auto previews = std::make_unique<StylePreviews>([&](uint64_t generation, StyleNumber style, std::vector<Bitmap24> frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(got.mutex);
        got.sets[generation][style] = std::move(frames);
    }, 2);
    const uint64_t generation = previews->Start({}, 64, 48, 6);
    ASSERT_TRUE(WaitFor([&] { return got.Count(generation) >= 2; }));
    previews->Cancel();
    const size_t atCancel = got.Count(generation);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(got.Count(generation), atCancel);
    EXPECT_LT(atCancel, static_cast<size_t>(kStyleCount));
    // Destroyed in the middle of a set: the workers end without delivering the rest.
    const uint64_t next = previews->Start({}, 64, 48, 6);
    ASSERT_TRUE(WaitFor([&] { return got.Count(next) >= 1; }));
    previews.reset();
    EXPECT_LT(got.Count(next), static_cast<size_t>(kStyleCount));
}

// ---- badges on thumbnails ------------------------------------------------------------------------

// Pixels that differ between a and b, and whether all of them lie inside r.
std::pair<int, bool> Changed(const Bitmap24& a, const Bitmap24& b, const Rect& r) {
    int n = 0;
    bool inside = true;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                ++n;
                inside = inside && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            }
    return {n, inside};
}

TEST(ThumbnailBadges, EachMarkDrawsInItsOwnPlaceOnly) {
    for (int32_t side : {48, 72}) {
        const Bitmap24 plain = Marked(side, side, 0x808080, 0x404040);
        const int32_t s = BadgeSide(side);
        std::vector<Rect> places;
        for (ThumbnailBadge badge : {kBadgeCaption, kBadgeInterval, kBadgeStyles, kBadgeProblem}) {
            SCOPED_TRACE(::testing::Message() << "side " << side << ", badge " << badge);
            Bitmap24 marked = plain;
            DrawThumbnailBadges(marked, badge);
            const BadgePlace p = PlaceOfBadge(badge, side, side);
            const Rect square{p.left, p.top, p.left + s, p.top + s};
            const auto [count, inside] = Changed(plain, marked, square);
            EXPECT_GT(count, s * s / 4);  // a mark to be seen, not a stray pixel
            EXPECT_TRUE(inside);
            EXPECT_GE(square.left, 0);
            EXPECT_LE(square.right, side);
            EXPECT_LE(square.bottom, side);
            for (const Rect& other : places)  // no two marks overlap
                EXPECT_TRUE(square.right <= other.left || other.right <= square.left || square.bottom <= other.top ||
                            other.bottom <= square.top);
            places.push_back(square);
        }
        // All four together are the four drawn one by one; none leaves the picture unchanged.
        Bitmap24 all = plain, oneByOne = plain;
        DrawThumbnailBadges(all, kBadgeCaption | kBadgeInterval | kBadgeStyles | kBadgeProblem);
        for (ThumbnailBadge badge : {kBadgeCaption, kBadgeInterval, kBadgeStyles, kBadgeProblem}) DrawThumbnailBadges(oneByOne, badge);
        EXPECT_EQ(all, oneByOne);
        Bitmap24 none = plain;
        DrawThumbnailBadges(none, 0);
        EXPECT_EQ(none, plain);
    }
}

TEST(ThumbnailBadges, MarksTheThumbnailCannotHoldAreLeftOut) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{20, 20}, std::pair{48, 10}}) {
        Bitmap24 small(w, h);
        small.Fill(0x808080);
        const Bitmap24 before = small;
        DrawThumbnailBadges(small, kBadgeCaption | kBadgeInterval | kBadgeStyles | kBadgeProblem);
        EXPECT_EQ(small, before) << w << " x " << h;
    }
}

}  // namespace
}  // namespace velmor::studio
