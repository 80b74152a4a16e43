/*
 * Checks the recent-projects list by two routes: built up one Add at a time, and handed over whole
 * as a stored vector. Either way it must come out newest first, with no empty path, no file twice
 * and at most kMost entries. The steps of the first test share one list, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "studio/recent_projects.h"

namespace velmor::studio {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentProjects, NewestFirstWithoutRepeatsAndCapped) {
    RecentProjects recent;
    for (int i = 1; i <= 10; ++i) recent.Add("C:\\shows\\p" + std::to_string(i) + "\\saver.ini");
    ASSERT_EQ(recent.Paths().size(), RecentProjects::kMost);
    EXPECT_EQ(recent.Paths().front(), "C:\\shows\\p10\\saver.ini");
    EXPECT_EQ(recent.Paths().back(), "C:\\shows\\p3\\saver.ini");  // p1 and p2 fell off the end

    // Opened again under another spelling: one entry, at the front, in the newest spelling.
    recent.Add("c:/SHOWS/p5/Saver.INI");
    EXPECT_EQ(recent.Paths().size(), RecentProjects::kMost);
    EXPECT_EQ(recent.Paths().front(), "c:/SHOWS/p5/Saver.INI");
    // A full list stays at kMost even if a repeat pushes out the oldest entry, so this count is
    // what shows the earlier p5 entry went.
    EXPECT_EQ(std::count_if(recent.Paths().begin(), recent.Paths().end(),
                            [](const std::string& p) { return RecentProjects::SamePath(p, "C:\\shows\\p5\\saver.ini"); }),
              1);
    // Letters beyond ASCII compare by case too; other names stay apart.
    recent.Add("D:\\Ферма\\saver.ini");
    recent.Add("d:\\ферма\\saver.ini");
    EXPECT_EQ(recent.Paths()[0], "d:\\ферма\\saver.ini");
    EXPECT_FALSE(RecentProjects::SamePath(recent.Paths()[1], "d:\\ферма\\saver.ini"));

    // The D: entry pushed out p3, the oldest, so p10 is still there to remove once.
    EXPECT_TRUE(recent.Remove("C:\\SHOWS\\P10\\SAVER.INI"));
    EXPECT_FALSE(recent.Remove("C:\\shows\\p10\\saver.ini"));
    recent.Add("");
    for (const std::string& p : recent.Paths()) EXPECT_FALSE(p.empty());
}

TEST(RecentProjects, AStoredListIsCleanedOnLoad) {
    // Stored lists run newest first, so the earlier of two equal paths wins: A.ini at index 0
    // outlasts a.INI at index 2.
    struct Case {
        const char* what;
        Paths stored, expected;
    } cases[] = {
        {"as stored", {"a.ini", "b.ini"}, {"a.ini", "b.ini"}},
        {"empties dropped", {"", "a.ini", ""}, {"a.ini"}},
        {"a repeat keeps the newer place and spelling", {"A.ini", "b.ini", "a.INI"}, {"A.ini", "b.ini"}},
        {"the oldest past the cap dropped",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case& c : cases) EXPECT_EQ(RecentProjects(c.stored).Paths(), c.expected) << c.what;
}

}  // namespace
}  // namespace velmor::studio
