#include <gtest/gtest.h>

#include "raster/region.h"
#include "show/monitor_layout.h"

namespace velmor {
namespace {

TEST(MonitorLayoutTest, PlacementByMonitorsAndImageSameMonitor) {
    const Rect primary{0, 0, 1920, 1080};
    const Rect right{1920, 0, 3200, 1024};
    const Rect left{-1280, -200, 0, 824};
    struct Case {
        std::vector<Rect> monitors;
        bool sameMonitor;
        bool maximized;
        Rect window;
        std::vector<Rect> covers;
    };
    const Case cases[] = {
        {{primary}, true, true, primary, {}},                               // one monitor
        {{primary}, false, true, primary, {}},                              // one monitor, whatever the setting
        {{primary, right}, true, true, primary, {right}},                   // mirrored on the second
        {{primary, right}, false, false, {0, 0, 3200, 1080}, {}},           // one wide area, primary's height
        {{primary, right, left}, true, true, primary, {right, left}},       // a cover per further monitor, in order
        {{primary, right, left}, false, false, {-1280, -200, 3200, 1080}, {}},  // reaches left of and above 0
    };
    for (const Case& c : cases) {
        const TFullscreenPlacement p = PlanFullscreen(c.monitors, c.sameMonitor);
        EXPECT_EQ(p.maximized, c.maximized) << c.monitors.size() << " monitors, same " << c.sameMonitor;
        EXPECT_EQ(p.window, c.window) << c.monitors.size() << " monitors, same " << c.sameMonitor;
        EXPECT_EQ(p.covers, c.covers) << c.monitors.size() << " monitors, same " << c.sameMonitor;
    }
}

// With ImageSameMonitor clear the one window was once put at (0, 0), the widths added up and the
// primary monitor's height: a monitor left of or above the primary one was not covered at all, and
// a taller one only down to the primary's height, so the desktop showed there during the show and
// the password prompt. Every pixel of every monitor must lie under the window or a cover, in both
// modes; where the monitors stand side by side at the primary's height, the window stays the one
// the picture has always been fitted to.
TEST(MonitorLayoutTest, EveryPixelOfEveryMonitorIsCovered) {
    const Rect primary{0, 0, 1920, 1080};
    struct Arrangement {
        const char* name;
        std::vector<Rect> monitors;
        Rect spanningWindow;  // the window with ImageSameMonitor clear
    };
    const Arrangement arrangements[] = {
        {"side by side at the primary's height",
         {primary, {1920, 0, 3200, 1024}, {3200, 0, 4480, 1080}},
         {0, 0, 4480, 1080}},  // the widths added up, the primary's height: as always
        {"one left of the primary", {primary, {-1280, 0, 0, 1024}}, {-1280, 0, 1920, 1080}},
        {"one above the primary", {primary, {0, -1080, 1920, 0}}, {0, -1080, 1920, 1080}},
        {"an upright one beside the primary", {primary, {1920, -420, 3000, 1500}}, {0, -420, 3000, 1500}},
        {"three of different heights, the middle one tallest",
         {primary, {1920, 0, 4480, 1440}, {4480, 0, 5760, 1024}},
         {0, 0, 5760, 1440}},
        {"gaps between the monitors",
         {primary, {2120, 100, 3400, 1124}, {-1480, 1300, -200, 2324}},
         {-1480, 0, 3400, 2324}},
    };
    for (const Arrangement& a : arrangements) {
        for (const bool sameMonitor : {false, true}) {
            const TFullscreenPlacement p = PlanFullscreen(a.monitors, sameMonitor);
            Region covered = Region::FromRect(p.window);
            for (const Rect& cover : p.covers) covered = Region::Combine(covered, Region::FromRect(cover), RegionOp::Or);
            for (size_t i = 0; i < a.monitors.size(); ++i) {
                const Region bare = Region::Combine(Region::FromRect(a.monitors[i]), covered, RegionOp::Diff);
                EXPECT_TRUE(bare.Empty()) << a.name << ", same " << sameMonitor << ": monitor " << i << " shows "
                                          << bare.Area() << " desktop pixels";
            }
            if (sameMonitor) {
                EXPECT_EQ(p.window, primary) << a.name;
            } else {
                EXPECT_EQ(p.window, a.spanningWindow) << a.name;
                EXPECT_TRUE(p.covers.empty()) << a.name;
            }
        }
    }
}

TEST(MonitorLayoutTest, VirtualScreenBoundsEveryMonitor) {
    struct Case {
        std::vector<Rect> monitors;
        Rect bounds;
    };
    const Case cases[] = {
        {{}, {}},                                                           // no monitors, nothing
        {{{0, 0, 800, 600}}, {0, 0, 800, 600}},                             // one monitor is itself
        {{{0, 0, 800, 600}, {-1024, -300, 0, 468}}, {-1024, -300, 800, 600}},  // negative corner taken
        {{{0, 0, 800, 600}, {5, 5, 5, 900}}, {0, 0, 800, 600}},             // an empty rectangle adds nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualScreen(c.monitors), c.bounds) << c.monitors.size() << " monitors";
    }
}

}  // namespace
}  // namespace velmor
