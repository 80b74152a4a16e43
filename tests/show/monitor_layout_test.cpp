#include <gtest/gtest.h>

#include "raster/region.h"
#include "settings/monitor_settings.h"
#include "show/monitor_layout.h"

namespace velmor {
namespace {

constexpr MonitorContent kShow = MonitorContent::Show;
constexpr MonitorContent kMirror = MonitorContent::Mirror;
constexpr MonitorContent kBlack = MonitorContent::Black;

TEST(MonitorLayoutTest, PlacementByMonitorsAndMode) {
    const Rect primary{0, 0, 1920, 1080};
    const Rect right{1920, 0, 3200, 1024};
    const Rect left{-1280, -200, 0, 824};
    struct Case {
        std::vector<Rect> monitors;
        uint8_t mode;
        std::vector<bool> black;
        bool maximized;
        Rect window;
        MonitorContent windowContent;
        std::vector<MonitorWindow> covers;
    };
    const Case cases[] = {
        {{primary}, kMonitorModeSame, {}, true, primary, kShow, {}},                        // one monitor
        {{primary}, kMonitorModeAcross, {}, true, primary, kShow, {}},                      // whatever the mode
        {{primary}, kMonitorModeEach, {true}, true, primary, kBlack, {}},                   // the only one black
        {{primary, right}, kMonitorModeSame, {}, true, primary, kShow, {{right, kMirror}}},  // mirrored
        {{primary, right}, kMonitorModeAcross, {}, false, {0, 0, 3200, 1080}, kShow, {}},   // one wide area
        {{primary, right, left}, kMonitorModeSame, {}, true, primary, kShow, {{right, kMirror}, {left, kMirror}}},
        {{primary, right, left}, kMonitorModeAcross, {}, false, {-1280, -200, 3200, 1080}, kShow, {}},
        {{primary, right, left}, kMonitorModeEach, {}, true, primary, kShow, {{right, kShow}, {left, kShow}}},
        // A black primary: the picture moves to the first monitor that shows, the primary gets a cover.
        {{primary, right, left}, kMonitorModeSame, {true}, true, right, kShow, {{primary, kBlack}, {left, kMirror}}},
        {{primary, right, left}, kMonitorModeEach, {false, true}, true, primary, kShow, {{right, kBlack}, {left, kShow}}},
        // Across all with one black: the one window still spans, a black cover lies over that monitor.
        {{primary, right, left}, kMonitorModeAcross, {false, false, true}, false, {-1280, -200, 3200, 1080}, kShow,
         {{left, kBlack}}},
        // Every monitor black: the window on the primary shows nothing, every cover is black.
        {{primary, right}, kMonitorModeEach, {true, true}, true, primary, kBlack, {{right, kBlack}}},
    };
    for (const Case& c : cases) {
        const FullScreenPlacement p = PlanFullscreen(c.monitors, c.mode, c.black);
        const std::string what = std::to_string(c.monitors.size()) + " monitors, mode " + std::to_string(c.mode) +
                                 ", " + std::to_string(c.black.size()) + " black flags";
        EXPECT_EQ(p.maximized, c.maximized) << what;
        EXPECT_EQ(p.window, c.window) << what;
        EXPECT_EQ(p.windowContent, c.windowContent) << what;
        EXPECT_EQ(p.covers, c.covers) << what;
    }
}

// With ImageSameMonitor clear the one window was once put at (0, 0), the widths added up and the
// primary monitor's height: a monitor left of or above the primary one was not covered at all, and
// a taller one only down to the primary's height, so the desktop showed there during the show and
// the password prompt. Every pixel of every monitor must lie under the window or a cover in every
// mode, each monitor its own show must give every monitor a window of exactly its size (a show
// fitted to anything else would be cut or stretched), and a black monitor must lie under a black
// cover; where the monitors stand side by side at the primary's height, the spanning window stays
// the one the picture has always been fitted to.
TEST(MonitorLayoutTest, EveryPixelOfEveryMonitorIsCoveredInEveryMode) {
    const Rect primary{0, 0, 1920, 1080};
    struct Arrangement {
        const char* name;
        std::vector<Rect> monitors;
        Rect spanningWindow;  // the window showing one picture across all monitors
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
        for (const uint8_t mode : {kMonitorModeSame, kMonitorModeAcross, kMonitorModeEach}) {
            // Nothing black, then the second monitor black.
            for (const bool secondBlack : {false, true}) {
                const std::vector<bool> black{false, secondBlack};
                const std::string what = std::string(a.name) + ", mode " + std::to_string(mode) +
                                         (secondBlack ? ", second black" : "");
                const FullScreenPlacement p = PlanFullscreen(a.monitors, mode, black);
                Region covered = Region::FromRect(p.window);
                for (const MonitorWindow& cover : p.covers)
                    covered = Region::Combine(covered, Region::FromRect(cover.rect), RegionOp::Or);
                for (size_t i = 0; i < a.monitors.size(); ++i) {
                    const Region bare = Region::Combine(Region::FromRect(a.monitors[i]), covered, RegionOp::Diff);
                    EXPECT_TRUE(bare.Empty()) << what << ": monitor " << i << " shows " << bare.Area()
                                              << " desktop pixels";
                }
                // What each monitor shows, and at what size.
                for (size_t i = 0; i < a.monitors.size(); ++i) {
                    const Rect& m = a.monitors[i];
                    const MonitorWindow* own = nullptr;
                    for (const MonitorWindow& cover : p.covers)
                        if (cover.rect == m) own = &cover;
                    const bool isBlack = i < black.size() && black[i];
                    if (isBlack) {
                        ASSERT_NE(own, nullptr) << what << ": monitor " << i << " has no black cover";
                        EXPECT_EQ(own->content, kBlack) << what;
                    } else if (mode == kMonitorModeAcross) {
                        EXPECT_EQ(own, nullptr) << what << ": monitor " << i << " is hidden under a cover";
                    } else if (own == nullptr) {
                        EXPECT_EQ(p.window, m) << what << ": monitor " << i << " has no window of its size";
                    } else {
                        EXPECT_EQ(own->content, mode == kMonitorModeEach ? kShow : kMirror) << what;
                    }
                }
                if (mode == kMonitorModeAcross) {
                    EXPECT_EQ(p.window, a.spanningWindow) << what;
                } else {
                    EXPECT_EQ(p.window, primary) << what;
                }
            }
        }
    }
}

TEST(MonitorLayoutTest, BlackMonitorsGoByTheirDisplayNumbers) {
    const struct {
        size_t count;
        std::vector<int32_t> displayNumbers;
        std::vector<int32_t> blackNumbers;
        std::vector<bool> black;
    } cases[] = {
        {3, {}, {2}, {false, true, false}},            // unnumbered: 1, 2, 3 in list order
        {3, {2, 1, 3}, {1}, {false, true, false}},     // the primary is display 2, display 1 lies second
        {2, {1, 2}, {3, 7}, {false, false}},           // numbers no monitor has change nothing
        {3, {1, 2}, {3}, {false, false, true}},        // numbers for only some monitors: list order
        {0, {}, {1}, {}},                              // no monitors
    };
    for (const auto& c : cases) EXPECT_EQ(BlackMonitors(c.count, c.displayNumbers, c.blackNumbers), c.black);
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
