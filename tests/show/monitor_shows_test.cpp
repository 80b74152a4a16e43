// Each monitor its own show: one driver per monitor, each with its own component at its monitor's
// size and its own timer, all drawing from one picture dispenser.
#include <gtest/gtest.h>

#include <set>

#include "show/show_picture_load.h"
#include "tests/show/show_fixture.h"

namespace velmor::testing {
namespace {

class MonitorShowsTest : public ShowTest {
protected:
    struct Screen {
        RecordingHost host;
        std::unique_ptr<ShowDriver> driver;
        FakeTimer* timer = nullptr;
    };

    // Drivers for monitors of the given sizes, all on one dispenser made as the full-screen window
    // makes it.
    void StartScreens(const std::vector<PictureSize>& sizes) {
        dispenser_ = std::make_unique<PictureDispenser>(
            state_.setting.PictureList.size(), state_.setting.ImageSequence, state_.setting.MonitorShape,
            [this](size_t i) { return ShapeOfListEntry(state_, i); });
        for (const PictureSize& size : sizes) {
            auto screen = std::make_unique<Screen>();
            ShowOwner owner;
            owner.host = &screen->host;
            owner.dispatcher = &dispatcher_;
            owner.timers = &timers_;
            owner.clientWidth = size.width;
            owner.clientHeight = size.height;
            owner.dispenser = dispenser_.get();
            owner.screen = dispenser_->AddScreen(size.width, size.height);
            screen->driver = std::make_unique<ShowDriver>(owner, false, state_);
            screen->host.screen = &screen->driver->Display();
            screen->driver->Display().SetThreaded(false);
            screen->timer = timers_.made.back();
            screens_.push_back(std::move(screen));
        }
    }
    ~MonitorShowsTest() override {
        screens_.clear();
        dispenser_.reset();
    }

    std::unique_ptr<PictureDispenser> dispenser_;
    std::vector<std::unique_ptr<Screen>> screens_;
};

// Three monitors of different sizes, one upright: each shows a picture of its own, fitted to its
// own size, and with MonitorShape the upright one takes the upright pictures. A picture that cannot
// be read is passed over by the screen that drew it.
TEST_F(MonitorShowsTest, EachMonitorShowsItsOwnPictureAtItsOwnSize) {
    SaverSettings& s = state_.setting;
    s.ImageSize = 2;  // stretched to the screen: the prepared picture tells the screen's size
    s.MonitorShape = true;
    s.PictureList = {Picture("wide1.bmp", 0x0000FF),   Entry(PicturePath("up1.bmp", 0x00FF00, 30, 40)),
                     Picture("wide2.bmp", 0xFF0000),   Entry(folder_.file("missing.bmp")),
                     Picture("wide3.bmp", 0x00FFFF),   Entry(PicturePath("up2.bmp", 0xFF00FF, 30, 40))};
    const std::set<ColorRef> upright{0x00FF00, 0xFF00FF};
    const std::vector<PictureSize> sizes{{160, 90}, {60, 100}, {120, 80}};
    StartScreens(sizes);
    for (int round = 0; round < 4; ++round) {
        std::set<ColorRef> shown;
        for (size_t i = 0; i < screens_.size(); ++i) {
            Screen& sc = *screens_[i];
            ASSERT_TRUE(sc.timer->Fire()) << "round " << round << ", screen " << i;
            const Bitmap24& picture = sc.driver->Display().Picture();
            // Prepared for this screen: a picture fitted to another monitor would overflow the
            // upright one, or leave the wide one mostly empty.
            EXPECT_LE(picture.Width(), sizes[i].width) << "screen " << i;
            EXPECT_LE(picture.Height(), sizes[i].height) << "screen " << i;
            EXPECT_GE(picture.Width() * 4, sizes[i].width * 3) << "screen " << i;
            const ColorRef color = MiddleColor(sc.driver->Display().ScreenBitmap());
            EXPECT_EQ(upright.count(color) == 1, i == 1) << "round " << round << ", screen " << i;
            shown.insert(color);
            EXPECT_TRUE(sc.timer->Enabled()) << "each screen's timer runs on by itself";
        }
        EXPECT_EQ(shown.size(), screens_.size()) << "round " << round << ": two monitors show one picture";
    }
}

// A monitor whose timer fires while another's transition runs waits for nobody: the timers are the
// screens' own, and a per-picture interval holds for the screen showing that picture only.
TEST_F(MonitorShowsTest, EachMonitorKeepsItsOwnTiming) {
    SaverSettings& s = state_.setting;
    s.ImageInterval = 5;
    s.PictureList = {Picture("a.bmp", 0x0000FF), Picture("b.bmp", 0x00FF00), Picture("c.bmp", 0xFF0000)};
    Settings("[intervals]\nb.bmp=9\n");
    StartScreens({{80, 60}, {80, 60}});
    ASSERT_TRUE(screens_[0]->timer->Fire());  // a
    ASSERT_TRUE(screens_[1]->timer->Fire());  // b, with its own interval
    EXPECT_EQ(screens_[0]->timer->Interval(), 5000u);
    EXPECT_EQ(screens_[1]->timer->Interval(), 9000u);
    ASSERT_TRUE(screens_[0]->timer->Fire());  // c
    EXPECT_EQ(MiddleColor(screens_[0]->driver->Display().ScreenBitmap()), 0xFF0000u);
    EXPECT_EQ(MiddleColor(screens_[1]->driver->Display().ScreenBitmap()), 0x00FF00u) << "the other screen stays";
}

}  // namespace
}  // namespace velmor::testing
