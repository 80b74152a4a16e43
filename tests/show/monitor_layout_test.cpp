#include <gtest/gtest.h>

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
        {{primary, right, left}, false, false, {0, 0, 4480, 1080}, {}},     // widths add up, left of 0 or not
    };
    for (const Case& c : cases) {
        const TFullscreenPlacement p = PlanFullscreen(c.monitors, c.sameMonitor);
        EXPECT_EQ(p.maximized, c.maximized) << c.monitors.size() << " monitors, same " << c.sameMonitor;
        EXPECT_EQ(p.window, c.window) << c.monitors.size() << " monitors, same " << c.sameMonitor;
        EXPECT_EQ(p.covers, c.covers) << c.monitors.size() << " monitors, same " << c.sameMonitor;
    }
}

}  // namespace
}  // namespace velmor
