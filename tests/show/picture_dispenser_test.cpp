// The one picture list that the monitors' own shows draw from.
#include <gtest/gtest.h>

#include <set>

#include "core/random.h"
#include "show/picture_dispenser.h"

namespace velmor {
namespace {

// Pictures by shape: 'u' upright, 'w' wide, 's' square, '?' unknown. Counts each look.
struct Shapes {
    std::string shapes;
    std::vector<int> looks;
    explicit Shapes(std::string s) : shapes(std::move(s)), looks(shapes.size(), 0) {}
    PictureDispenser::ShapeOf Function() {
        return [this](size_t i) {
            ++looks[i];
            switch (shapes[i]) {
                case 'u': return PictureShape::Upright;
                case 'w': return PictureShape::Wide;
                case 's': return PictureShape::Square;
                default: return PictureShape::Unknown;
            }
        };
    }
};

// What every screen shows after each screen has taken its next picture, round after round.
std::vector<std::vector<int32_t>> Rounds(PictureDispenser& d, int rounds) {
    std::vector<std::vector<int32_t>> out;
    for (int r = 0; r < rounds; ++r) {
        for (size_t s = 0; s < d.ScreenCount(); ++s) d.Next(s);
        std::vector<int32_t> shown;
        for (size_t s = 0; s < d.ScreenCount(); ++s) shown.push_back(d.Showing(s));
        out.push_back(shown);
    }
    return out;
}

TEST(PictureDispenserTest, InOrderTheScreensTakeTheListInTurn) {
    PictureDispenser d(5, 0, false, nullptr);
    d.AddScreen(1920, 1080);
    d.AddScreen(1920, 1080);
    d.AddScreen(1080, 1920);
    // 0 1 2 | 3 4 0 | 1 2 3: every picture once per pass, whichever screen takes it.
    const std::vector<std::vector<int32_t>> expected{{0, 1, 2}, {3, 4, 0}, {1, 2, 3}};
    EXPECT_EQ(Rounds(d, 3), expected);
}

// No two screens ever show the same picture while the list has more pictures than there are
// screens (so each change has a free picture to go to), in every order; with fewer, a screen
// changes to a picture another one shows rather than stand still, and never keeps its own.
TEST(PictureDispenserTest, NoTwoScreensShowTheSamePictureWhileThereAreEnough) {
    for (const uint8_t sequence : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        for (const size_t count : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{9}}) {
            SharedRandom().SetSeed(1234);
            PictureDispenser d(count, sequence, false, nullptr);
            for (int s = 0; s < 3; ++s) d.AddScreen(1920, 1080);
            for (int step = 0; step < 60; ++step) {
                const size_t screen = static_cast<size_t>(step * 7 % 3);  // the screens' ticks interleave
                const int32_t before = d.Showing(screen);
                const int32_t next = d.Next(screen);
                ASSERT_GE(next, 0);
                std::set<int32_t> onScreen;
                for (size_t s = 0; s < 3; ++s)
                    if (d.Showing(s) >= 0) onScreen.insert(d.Showing(s));
                size_t shown = 0;
                for (size_t s = 0; s < 3; ++s) shown += d.Showing(s) >= 0 ? 1 : 0;
                if (count > 3) {
                    EXPECT_EQ(onScreen.size(), shown) << "sequence " << int(sequence) << ", " << count << " pictures";
                }
                if (count >= 2) {
                    EXPECT_NE(next, before) << "sequence " << int(sequence) << ", " << count << " pictures";
                }
            }
        }
    }
}

// An upright monitor takes the upright pictures and a wide one the wide pictures, while there are
// such pictures free; a square picture or one whose shape is unknown suits both. Without
// MonitorShape the shapes are never looked at.
TEST(PictureDispenserTest, ScreensPreferPicturesOfTheirShape) {
    Shapes shapes("wwuwuws?");
    PictureDispenser d(shapes.shapes.size(), 0, true, shapes.Function());
    const size_t wide = d.AddScreen(3840, 2160);
    const size_t upright = d.AddScreen(1080, 1920);
    for (int round = 0; round < 12; ++round) {
        const int32_t w = d.Next(wide);
        const int32_t u = d.Next(upright);
        EXPECT_NE(shapes.shapes[static_cast<size_t>(w)], 'u') << "round " << round;
        EXPECT_NE(shapes.shapes[static_cast<size_t>(u)], 'w') << "round " << round;
        EXPECT_NE(w, u);
    }
    for (int looks : shapes.looks) EXPECT_LE(looks, 1) << "a shape is asked once per picture";

    Shapes unasked("wwuu");
    PictureDispenser plain(4, 0, false, unasked.Function());
    plain.AddScreen(1080, 1920);
    EXPECT_EQ(plain.Next(0), 0);
    EXPECT_EQ(unasked.looks, std::vector<int>(4, 0));
}

// A list with only wide pictures still fills the upright monitor, and the shuffled order honours
// shapes too.
TEST(PictureDispenserTest, ShapeIsAPreferenceNotARule) {
    Shapes onlyWide("www");
    PictureDispenser d(3, 0, true, onlyWide.Function());
    d.AddScreen(1080, 1920);
    d.AddScreen(1920, 1080);
    EXPECT_EQ(Rounds(d, 2), (std::vector<std::vector<int32_t>>{{0, 1}, {2, 0}}));

    SharedRandom().SetSeed(99);
    Shapes mixed("wuwuwuwu");
    PictureDispenser shuffled(8, 1, true, mixed.Function());
    const size_t upright = shuffled.AddScreen(1200, 1920);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(mixed.shapes[static_cast<size_t>(shuffled.Next(upright))], 'u');
}

// Within one tick a screen skips the pictures it could not show; when every one failed, none is
// left and the screen keeps what it shows.
TEST(PictureDispenserTest, TriedPicturesAreSkippedUntilNoneIsLeft) {
    PictureDispenser d(3, 0, false, nullptr);
    d.AddScreen(800, 600);
    d.AddScreen(800, 600);
    EXPECT_EQ(d.Next(0), 0);
    EXPECT_EQ(d.Next(1), 1);
    std::vector<bool> tried{false, false, true};
    EXPECT_EQ(d.Next(0, &tried), 1) << "the free one failed: the other screen's picture before its own";
    tried = {true, true, true};
    EXPECT_EQ(d.Next(1, &tried), -1);
    PictureDispenser empty(0, 0, false, nullptr);
    empty.AddScreen(800, 600);
    EXPECT_EQ(empty.Next(0), -1);
    EXPECT_EQ(empty.Next(5), -1) << "a screen it does not know";
}

}  // namespace
}  // namespace velmor
