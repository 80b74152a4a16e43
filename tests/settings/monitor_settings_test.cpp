// The monitor keys as the show reads them: the black monitors' list and what the settings check
// says of a list that names no monitor.
#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "settings/monitor_settings.h"
#include "settings/setting_ranges.h"

namespace velmor {
namespace {

TEST(MonitorSettingsTest, BlackMonitorListReadsNumbersAndSkipsTheRest) {
    const struct {
        const char* text;
        std::vector<int32_t> numbers;
        std::vector<std::string> skipped;
    } cases[] = {
        {"", {}, {}},                                  // no black monitor
        {"2", {2}, {}},                                // one
        {"2,3", {2, 3}, {}},                           // the form the dialog shows
        {" 3 ; 1,,2 ", {3, 1, 2}, {}},                 // spaces, semicolons, empty fields; the order kept
        {"2,2,3", {2, 3}, {}},                         // a repeat counts once
        {"0,65,1", {1}, {"0", "65"}},                  // numbered from 1, and no desktop has 65 monitors
        {"2,second,-1", {2}, {"second", "-1"}},        // words and negatives are no monitors
        {"$2", {2}, {}},                               // the settings file's hexadecimal numbers
    };
    for (const auto& c : cases) {
        std::vector<std::string> skipped;
        EXPECT_EQ(ParseMonitorNumbers(c.text, &skipped), c.numbers) << c.text;
        EXPECT_EQ(skipped, c.skipped) << c.text;
    }
}

TEST(MonitorSettingsTest, CheckNamesEveryEntryThatIsNoMonitor) {
    IniStore ini;
    ini.LoadFromText("[Set]\nMonitorsBlack=2,x,0\nMonitorMode=2\n");
    const std::vector<SettingValueProblem> problems = CheckSettingValues(ini);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].key, "MonitorsBlack");
    EXPECT_NE(problems[0].message.find("\"x\""), std::string::npos) << problems[0].message;
    EXPECT_NE(problems[1].message.find("\"0\""), std::string::npos) << problems[1].message;

    ini.LoadFromText("[Set]\nMonitorsBlack=1, 3\nMonitorMode=9\n");
    const std::vector<SettingValueProblem> mode = CheckSettingValues(ini);
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(mode[0].key, "MonitorMode");
}

}  // namespace
}  // namespace velmor
