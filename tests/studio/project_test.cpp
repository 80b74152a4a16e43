/*
 * Tests the editing model of a saver project: ordered lists of pictures and music, with settings
 * per picture, held in a settings file and changed through calls that can be undone. The fixture
 * fills a temporary folder, NewProject makes a project from it, and the tests edit, save, reopen
 * and compare the list or the exact text of the file. Calls address pictures by their current
 * position, so an index refers to the order the step before it left. A project cannot be made from
 * a folder that already holds its settings file, which limits where Save may come. The later tests
 * exercise section rewriting, the problem checker and the copying of media.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/file_io.h"
#include "core/text.h"
#include "core/ini_store.h"
#include "tests/support/jpeg_writer.h"
#include "picture/codecs.h"
#include "studio/project.h"
#include "studio/project_check.h"
#include "studio/settings_sections.h"
#include "tests/studio/studio_test_files.h"
#include "tests/support/temp_folder.h"
#include "tests/picture/metadata_writer.h"

namespace velmor::studio {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;
using testing_files::Names;
using testing_files::Png;
using testing_files::ReadText;

// Builds an 8 x 8 grey JPEG whose Exif block records `when` under tag 0x9003, the time the picture
// was taken. The count of 20 is the 19 characters of "2021:06:01 10:00:00" plus the closing NUL,
// so `when` must keep exactly that form.
std::string JpegTaken(const std::string& when) {
    picture_test::TiffWriter le(false);
    JpegWriting w;
    w.width = 8;
    w.height = 8;
    // The length 6 is given because the Exif marker ends in two NUL bytes, which a plain literal
    // conversion would cut off.
    w.app1 = std::string("Exif\0\0", 6) + le.Block({}, {{0x9003, 2, 20, when + std::string(1, '\0')}});
    // One row is 8 pixels of 3 bytes, hence 24.
    return WriteJpeg(w, [](int, unsigned char* row) { std::fill(row, row + 24, 128); });
}

// A folder of pictures as an author brings it: name order differs from the order written, one
// file no decoder reads, and a file that is no picture.
class StudioFolder : public ::testing::Test {
protected:
    // The names are written as c, a, B so that a list in name order cannot come from the order of
    // writing. The mixed case also tells a comparison that ignores case from one by bytes, which
    // would put B first. broken.png has a picture's extension but no picture data, so it is listed
    // and fails only when it is looked at.
    void SetUp() override {
        for (const char* name : {"c.png", "a.png", "B.png"}) WriteWholeFile(folder.file(name), Png(4, 3));
        WriteWholeFile(folder.file("broken.png"), "not a png");
        WriteWholeFile(folder.file("notes.txt"), "text");
    }
    // Uses EXPECT_TRUE because googletest's ASSERT macros need a function returning void. Call it
    // while the folder holds no saver.ini: after a Save in the same folder, NewFromFolder refuses.
    Project NewProject() {
        Result<Project> p = Project::NewFromFolder(folder.folder());
        EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error());
        return std::move(p).value();
    }
    TempFolder folder{"studio"};
};

// A file is taken by its name, not by its content: broken.png is in the list although it cannot be
// decoded, while notes.txt is left out.
TEST_F(StudioFolder, NewProjectListsPictureFilesInNameOrder) {
    Project p = NewProject();
    EXPECT_EQ(Names(p), (std::vector<std::string>{"a.png", "B.png", "broken.png", "c.png"}));
    // A project just made counts as changed, since its list exists nowhere on disk yet.
    EXPECT_TRUE(p.Dirty());
    EXPECT_FALSE(fs::exists(folder.path() / "saver.ini"));  // nothing written before Save
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.Dirty());
    EXPECT_FALSE(Project::NewFromFolder(folder.folder()).ok());  // the settings file exists now
}

// After the first move the order is c, a, B, broken, and the indices that follow count in that
// order: 0 is c, 1 is a and 2 is B.
TEST_F(StudioFolder, EditsSavedAndReopenedGiveTheSameSettingsFile) {
    Project p = NewProject();
    ASSERT_TRUE(p.MoveTo(MediaList::Pictures, {3}, 0));  // c first
    ASSERT_TRUE(p.SetCaption({1}, std::string("Aqua")));
    // An empty caption is a value of its own: it is written and read back as "", whereas a picture
    // without the setting gives nullopt, as c.png does below.
    ASSERT_TRUE(p.SetCaption({2}, std::string("")));      // no caption at all
    ASSERT_TRUE(p.SetInterval({1, 2}, 8));                 // two pictures edited together
    ASSERT_TRUE(p.SetStyles({0}, std::vector<int>{5, 60}));
    ASSERT_TRUE(p.SetSetting("Set", "EffectSpeed2", "2"));
    // No song.mp3 exists in the folder; Add accepts the bare name all the same.
    ASSERT_TRUE(p.Add(MediaList::Music, {"song.mp3"}, 0).ok());
    ASSERT_TRUE(p.Save());
    const std::string saved = ReadText(p.SettingsPath());

    Result<Project> again = Project::Open(p.SettingsPath());
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_FALSE(again->ReadOnly()) << again->ReadOnlyReason();
    EXPECT_EQ(Names(*again), (std::vector<std::string>{"c.png", "a.png", "B.png", "broken.png"}));
    EXPECT_EQ(Names(*again, MediaList::Music), (std::vector<std::string>{"song.mp3"}));
    const PictureSettings a = again->PictureSettingsOf(1), b = again->PictureSettingsOf(2), c = again->PictureSettingsOf(0);
    EXPECT_EQ(a.caption, std::optional<std::string>("Aqua"));
    EXPECT_EQ(b.caption, std::optional<std::string>(""));
    EXPECT_EQ(a.interval, std::optional<int32_t>(8));
    EXPECT_EQ(b.interval, std::optional<int32_t>(8));
    // The style list is stored as text with a comma after each number, the last one included, so
    // {5, 60} becomes "5,60,".
    EXPECT_EQ(c.styles, std::optional<std::string>("5,60,"));
    EXPECT_EQ(c.caption, std::nullopt);
    // Set as "Set" and "EffectSpeed2", asked for in lower case: section and key names match
    // without regard to case.
    EXPECT_EQ(again->Setting("set", "effectspeed2").value(), "2");
    // Saving what was just opened must give the same bytes, so that opening and saving a project
    // never reshuffles or reformats the author's file.
    ASSERT_TRUE(again->Save());
    EXPECT_EQ(ReadText(p.SettingsPath()), saved);
}

TEST_F(StudioFolder, ReorderingMovesTheSelectionTogether) {
    // MoveTo takes the chosen items out, keeps them in list order and counts the target among
    // those left: {3, 0} to 1 lifts out a and c, leaves B and broken, and puts a, c after B. A
    // target past the end, such as 99, means the end. MoveBy leaves a chosen item where it is when
    // the edge or another stuck item blocks it. Remove counts a repeated index once and passes
    // over one outside the list, so {1, 1, 7} drops only B.
    const struct {
        std::function<Status(Project&)> move;
        std::vector<std::string> order;
    } cases[] = {
        // Start: a B broken c.
        {[](Project& p) { return p.MoveTo(MediaList::Pictures, {3, 0}, 1); }, {"B", "a", "c", "broken"}},
        {[](Project& p) { return p.MoveTo(MediaList::Pictures, {1}, 99); }, {"a", "broken", "c", "B"}},
        // The first one cannot go up, so it stays, and the one below it stops under it.
        {[](Project& p) { return p.MoveBy(MediaList::Pictures, {0, 1}, -1); }, {"a", "B", "broken", "c"}},
        {[](Project& p) { return p.MoveBy(MediaList::Pictures, {0, 2}, -1); }, {"a", "broken", "B", "c"}},
        {[](Project& p) { return p.MoveBy(MediaList::Pictures, {1, 2}, +1); }, {"a", "c", "B", "broken"}},
        {[](Project& p) { return p.MoveBy(MediaList::Pictures, {2, 3}, +1); }, {"a", "B", "broken", "c"}},
        {[](Project& p) { return p.Remove(MediaList::Pictures, {1, 1, 7}); }, {"a", "broken", "c"}},
        {[](Project& p) { return p.SortPictures(PictureOrder::Name); }, {"a", "B", "broken", "c"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The cases share one folder, and a new project can be made each time because none of them
        // saves.
        Project p = NewProject();
        ASSERT_TRUE(cases[i].move(p)) << i;
        std::vector<std::string> shortNames;
        for (const std::string& n : Names(p)) shortNames.push_back(n.substr(0, n.find('.')));
        EXPECT_EQ(shortNames, cases[i].order) << "case " << i;
    }
}

TEST_F(StudioFolder, EveryChangeUndoesAndRedoesAndTheSavedStateIsClean) {
    // Each change starts from a, B, broken, c, every one with the caption "x" and the interval 4,
    // and must really alter the settings text. A case that set a value already there would fail
    // the comparison with `before`.
    const std::function<bool(Project&)> changes[] = {
        [](Project& p) { return p.Add(MediaList::Pictures, {"new.jpg"}, 1).ok(); },
        [](Project& p) { return p.Remove(MediaList::Pictures, {0, 2}).ok(); },
        [](Project& p) { return p.MoveTo(MediaList::Pictures, {0}, 3).ok(); },
        [](Project& p) { return p.SetCaption({0, 1}, std::string("Dune")).ok(); },
        [](Project& p) { return p.SetCaption({3}, std::nullopt).ok(); },  // back to the show's caption
        [](Project& p) { return p.SetInterval({2}, std::nullopt).ok(); },
        [](Project& p) { return p.SetStyles({1}, std::vector<int>{150}).ok(); },
        [](Project& p) { return p.SetSetting("Caption", "Position", "3").ok(); },
        [](Project& p) { return p.SetSetting("Set", "ImageInterval", "12").ok(); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        // The previous case saved its project here, and NewFromFolder would refuse the folder with
        // that file in it.
        fs::remove(folder.path() / "saver.ini");
        Project p = NewProject();
        // Every picture carries settings first, so removals and resets have something to undo.
        ASSERT_TRUE(p.SetCaption({0, 1, 2, 3}, std::string("x")));
        ASSERT_TRUE(p.SetInterval({0, 1, 2, 3}, 4));
        // This save marks the clean state that Undo must come back to; the set-up edits before it
        // stay in the history.
        ASSERT_TRUE(p.Save());
        const std::string before = p.Settings().ToText();
        std::vector<ProjectChange> heard;
        // Observing starts after the set-up, so the three notices expected below are the change,
        // its undo and its redo.
        p.Observe([&](const ProjectChange& c) { heard.push_back(c); });
        ASSERT_TRUE(changes[i](p)) << i;
        const std::string after = p.Settings().ToText();
        EXPECT_NE(after, before) << i;
        EXPECT_TRUE(p.Dirty()) << i;
        ASSERT_TRUE(p.Undo()) << i;
        EXPECT_EQ(p.Settings().ToText(), before) << i;
        EXPECT_FALSE(p.Dirty()) << "undo back to the saved state, case " << i;
        ASSERT_TRUE(p.Redo()) << i;
        EXPECT_EQ(p.Settings().ToText(), after) << i;
        EXPECT_TRUE(p.Dirty()) << i;
        ASSERT_EQ(heard.size(), 3u) << i;
        const ProjectChange& c = heard[0];
        // Which field is filled depends on the kind of change, so it is enough that one of the
        // three is not empty.
        EXPECT_FALSE(c.pictures.empty() && c.pictureSettings.empty() && c.settings.empty()) << "observer told nothing, case " << i;
    }
}

TEST_F(StudioFolder, ObserversHearWhichItemsChanged) {
    Project p = NewProject();
    std::vector<ProjectChange> heard;
    p.Observe([&](const ProjectChange& c) { heard.push_back(c); });
    ASSERT_TRUE(p.SetCaption({1, 3}, std::string("Sand")));
    ASSERT_TRUE(p.MoveTo(MediaList::Pictures, {2}, 1));
    ASSERT_TRUE(p.SetSetting("Set", "EffectSpeed2", "4"));
    // One call gives one notice, even where it edits two pictures as the caption call does.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].pictureSettings, (std::vector<size_t>{1, 3}));
    // Moving item 2 to place 1 makes B and broken change places. Just those two positions are
    // reported, and the length of the list is the same.
    EXPECT_EQ(heard[1].pictures, (std::vector<size_t>{1, 2}));
    EXPECT_FALSE(heard[1].listsResized);
    EXPECT_EQ(heard[2].settings, (std::vector<std::string>{"Set/EffectSpeed2"}));
}

TEST_F(StudioFolder, ANewChangeAfterUndoLeavesTheSavedStateBehind) {
    Project p = NewProject();
    ASSERT_TRUE(p.SetCaption({0}, std::string("one")));
    ASSERT_TRUE(p.Save());
    ASSERT_TRUE(p.Undo());
    ASSERT_TRUE(p.SetCaption({0}, std::string("two")));
    EXPECT_FALSE(p.CanRedo());
    // The history is again one step long, as it was at the save, but that step is now "two" and
    // not "one". Comparing the number of steps alone would wrongly call this state saved.
    EXPECT_TRUE(p.Dirty());
    ASSERT_TRUE(p.Undo());
    EXPECT_TRUE(p.Dirty());  // the saved file holds "one", the project no caption
}

// Settings of a picture are stored under its file name in sections of their own, apart from the
// list. Removing the picture must clear its key in each of them and leave the keys of the others,
// here the interval of B.png.
TEST_F(StudioFolder, ARemovedPictureTakesItsOwnSettingsAlong) {
    Project p = NewProject();
    ASSERT_TRUE(p.SetCaption({0}, std::string("Aqua")));
    ASSERT_TRUE(p.SetInterval({0, 1}, 6));
    ASSERT_TRUE(p.Remove(MediaList::Pictures, {0}));
    EXPECT_FALSE(p.Settings().KeyExists("captions", "a.png"));
    EXPECT_FALSE(p.Settings().KeyExists("intervals", "a.png"));
    EXPECT_TRUE(p.Settings().KeyExists("intervals", "B.png"));
    // One Undo brings back the list entry, the caption and the interval together, so the removal
    // is a single step in the history.
    ASSERT_TRUE(p.Undo());
    EXPECT_EQ(p.PictureSettingsOf(0).caption, std::optional<std::string>("Aqua"));
    EXPECT_EQ(p.PictureSettingsOf(0).interval, std::optional<int32_t>(6));
}

TEST_F(StudioFolder, BadValuesAreRefusedAndChangeNothing) {
    Project p = NewProject();
    const std::string before = p.Settings().ToText();
    // Each case breaks one rule: intervals run from 1 to 1000, and a style list is refused as a
    // whole when one number is out of range, so the 4 beside 151 is not kept. A caption must stay
    // on one line, as a setting takes one line of the file. Index 9 names no picture in a list of
    // four, which is an error here.
    const struct {
        const char* what;
        std::function<Status(Project&)> change;
    } cases[] = {
        {"interval below 1", [](Project& q) { return q.SetInterval({0}, 0); }},
        {"interval above 1000", [](Project& q) { return q.SetInterval({0}, 1001); }},
        {"style 151", [](Project& q) { return q.SetStyles({0}, std::vector<int>{4, 151}); }},
        {"caption of two lines", [](Project& q) { return q.SetCaption({0}, std::string("a\nb")); }},
        {"no picture chosen", [](Project& q) { return q.SetCaption({9}, std::string("a")); }},
        {"speed 6", [](Project& q) { return q.SetSetting("Set", "EffectSpeed2", "6"); }},
        {"size mode 3", [](Project& q) { return q.SetSetting("Set", "ImageSize", "3"); }},
        {"boolean 2", [](Project& q) { return q.SetSetting("Set", "PlayMusic", "2"); }},
        {"no number", [](Project& q) { return q.SetSetting("Caption", "FontSize", "big"); }},
        {"style list without the last comma", [](Project& q) { return q.SetSetting("set", "useeffects", "5,6"); }},
        {"unknown key", [](Project& q) { return q.SetSetting("Set", "ImageIntervall", "5"); }},
    };
    for (const auto& c : cases) {
        const Status s = c.change(p);
        EXPECT_FALSE(s.ok()) << c.what;
        EXPECT_FALSE(s.error().empty()) << c.what;
        EXPECT_EQ(p.Settings().ToText(), before) << c.what;
    }
    // Refused changes leave no step behind, or Undo would appear to do nothing.
    EXPECT_FALSE(p.CanUndo());
    // Add succeeds as a whole and reports on each name. a.png is in the list already; x=y.png is
    // refused, as "=" separates key from value in the file; the first d.png is added and the
    // second then counts as listed.
    const Result<AddReport> added = p.Add(MediaList::Pictures, {"a.png", "x=y.png", "d.png", "d.png"}, 0);
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added->added, 1u);
    EXPECT_EQ(added->alreadyListed, (std::vector<std::string>{"a.png", "d.png"}));
    EXPECT_EQ(added->refused.size(), 1u);
}

TEST_F(StudioFolder, BadPicturesStayListedWithTheirReason) {
    Project p = NewProject();
    fs::remove(folder.path() / "c.png");  // vanished after the project was made
    ASSERT_EQ(Names(p).size(), 4u);
    // A file that is gone and a file that cannot be read are told apart: c.png is missing, while
    // broken.png is there and has a problem text.
    EXPECT_TRUE(p.Facts(3).missing);
    EXPECT_FALSE(p.Facts(2).missing);
    EXPECT_FALSE(p.Facts(2).problem.empty());  // broken.png
    EXPECT_TRUE(p.Facts(0).problem.empty()) << p.Facts(0).problem;
    EXPECT_EQ(p.Facts(0).width, 4);
    EXPECT_EQ(p.Facts(0).height, 3);
    // Counted again because looking at the facts must not drop the bad entries from the list.
    EXPECT_EQ(Names(p).size(), 4u);
}

TEST(StudioProject, SortByDateTakenFallsBackToTheFileTime) {
    TempFolder folder("studio-date");
    WriteWholeFile(folder.file("1.jpg"), JpegTaken("2021:06:01 10:00:00"));
    WriteWholeFile(folder.file("2.jpg"), JpegTaken("2019:01:01 08:00:00"));
    WriteWholeFile(folder.file("3.png"), Png(2, 2));  // no date recorded: its file time, 2020
    // June 2020, set through the system clock: the file clock's epoch is not 1970 everywhere.
    const auto june2020 = std::chrono::system_clock::from_time_t(1592000000);
    // The file's age is measured on the system clock and subtracted from the file clock's present
    // time, which needs no common epoch. The cast is there because the two clocks may tick in
    // different units.
    fs::last_write_time(folder.path() / "3.png",
                        fs::file_time_type::clock::now() -
                            std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::system_clock::now() - june2020));
    Project p = Project::NewFromFolder(folder.folder()).value();
    ASSERT_TRUE(p.SortPictures(PictureOrder::DateTaken));
    // The undated picture belongs between 2019 and 2021, so a sort that put undated pictures first
    // or last would fail.
    EXPECT_EQ(Names(p), (std::vector<std::string>{"2.jpg", "3.png", "1.jpg"}));
}

TEST(StudioProject, OpenErrorsAndReadOnlyFiles) {
    TempFolder folder("studio-open");
    const Result<Project> missing = Project::Open(folder.file("none.ini"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("none.ini"), std::string::npos);

    // Bytes that are no text: shown, never saved over.
    const std::string odd = std::string("[Pictures]\r\na.png=1\r\n\0\0\r\n", 24);
    WriteWholeFile(folder.file("odd.ini"), odd);
    // Opening succeeds although the file may not be written: the list can still be read, while
    // edits and Save are both refused.
    Result<Project> p = Project::Open(folder.file("odd.ini"));
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p->ReadOnly());
    EXPECT_FALSE(p->ReadOnlyReason().empty());
    EXPECT_EQ(Names(*p), (std::vector<std::string>{"a.png"}));
    EXPECT_FALSE(p->SetCaption({0}, std::string("x")).ok());
    EXPECT_FALSE(p->Save().ok());
    EXPECT_EQ(ReadText(folder.file("odd.ini")), odd);
}

// A settings file written by hand, with notes between the lines, keeps every line the Studio did
// not change, in its place.
TEST(StudioProject, HandWrittenFileKeepsItsComments) {
    TempFolder folder("studio-hand");
    const std::string hand =
        "; holiday show\r\n"
        "[Pictures]\r\n"
        "; the beach first\r\n"
        "a.png=1\r\n"
        "b.png=1\r\n"
        "; the harbour at night\r\n"
        "c.png=1\r\n"
        "\r\n"
        "[Set]\r\n"
        "ImageInterval = 5 ; seconds\r\n"
        "EffectSpeed2=3\r\n";
    WriteWholeFile(folder.file("saver.ini"), hand);
    Project p = Project::Open(folder.file("saver.ini")).value();
    ASSERT_FALSE(p.ReadOnly()) << p.ReadOnlyReason();
    ASSERT_TRUE(p.MoveTo(MediaList::Pictures, {2}, 0));
    ASSERT_TRUE(p.SetSetting("Set", "EffectSpeed2", "1"));
    ASSERT_TRUE(p.Save());
    // The key lines take the new order in the places where key lines stood, and the notes keep
    // their own places. So c and a fill the first two places and b the one below the harbour note.
    // The spaces and the trailing note of the ImageInterval line remain, as that line was not
    // edited.
    EXPECT_EQ(ReadText(folder.file("saver.ini")),
              "; holiday show\r\n"
              "[Pictures]\r\n"
              "; the beach first\r\n"
              "c.png=1\r\n"
              "a.png=1\r\n"
              "; the harbour at night\r\n"
              "b.png=1\r\n"
              "\r\n"
              "[Set]\r\n"
              "ImageInterval = 5 ; seconds\r\n"
              "EffectSpeed2=1\r\n");
}

// The UTF-8 text as a settings file of another encoding: Windows-1252, or UTF-16 with its mark.
std::string InEncoding(const std::string& text, TextEncoding encoding) {
    std::string bytes;
    if (encoding == TextEncoding::Ansi) {
        EXPECT_TRUE(EncodeText(text, encoding, Windows1252CodePage(), bytes));
        return bytes;
    }
    // UTF-8 text is returned as it is, without a byte order mark.
    if (encoding == TextEncoding::Utf8) return text;
    // The mark goes through the same loop as the text and so gets the right byte order: FF FE for
    // little-endian, FE FF for big-endian. In the same way é, unit 00E9, becomes E9 00 or 00 E9.
    for (char16_t u : u"\uFEFF" + Utf8ToUtf16(text)) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes += encoding == TextEncoding::Utf16Be ? high : low;
        bytes += encoding == TextEncoding::Utf16Be ? low : high;
    }
    return bytes;
}

// Files from other tools come in the ANSI code page or in UTF-16: reordering and removing pictures
// edits them in their own encoding, and undo gives back the bytes the author had.
TEST(StudioProject, ReordersAndRemovesInTheFilesOwnEncoding) {
    const std::string hand =
        "; Caf\xC3\xA9 show\r\n"
        "[Pictures]\r\n"
        "a.png=1\r\n"
        "caf\xC3\xA9.png=1\r\n"
        "; the harbour at night\r\n"
        "c.png=1\r\n"
        "\r\n"
        "[captions]\r\n"
        "caf\xC3\xA9.png=Caf\xC3\xA9 at noon\r\n"
        "\r\n";
    // The move gives c, a, café and the removal then takes the last of them, so the harbour note
    // is left with no key below it. The caption of café.png goes too, but the emptied [captions]
    // section keeps its header.
    const std::string saved =
        "; Caf\xC3\xA9 show\r\n"
        "[Pictures]\r\n"
        "c.png=1\r\n"
        "a.png=1\r\n"
        "; the harbour at night\r\n"
        "\r\n"
        "[captions]\r\n"
        "\r\n";
    const std::string undone =
        "; Caf\xC3\xA9 show\r\n"
        "[Pictures]\r\n"
        "a.png=1\r\n"
        "caf\xC3\xA9.png=1\r\n"
        "c.png=1\r\n"
        "; the harbour at night\r\n"
        "\r\n"
        "[captions]\r\n"
        "caf\xC3\xA9.png=Caf\xC3\xA9 at noon\r\n"
        "\r\n";
    const struct {
        TextEncoding encoding;
        const char* name;
    } cases[] = {
        {TextEncoding::Utf8, "UTF-8"},
        {TextEncoding::Ansi, "Windows-1252"},
        {TextEncoding::Utf16Le, "UTF-16 little-endian"},
        {TextEncoding::Utf16Be, "UTF-16 big-endian"},
    };
    for (const auto& c : cases) {
        TempFolder folder("studio-encoding");
        WriteWholeFile(folder.file("saver.ini"), InEncoding(hand, c.encoding));
        Result<Project> p = Project::Open(folder.file("saver.ini"));
        ASSERT_TRUE(p.ok()) << c.name << ": " << p.error();
        ASSERT_FALSE(p->ReadOnly()) << c.name << ": " << p->ReadOnlyReason();
        // Names are UTF-8 inside the project whatever the encoding of the file.
        ASSERT_EQ(Names(*p), (std::vector<std::string>{"a.png", "caf\xC3\xA9.png", "c.png"})) << c.name;
        ASSERT_TRUE(p->MoveTo(MediaList::Pictures, {2}, 0)) << c.name;
        const Status removed = p->Remove(MediaList::Pictures, {2});  // café.png and its caption
        ASSERT_TRUE(removed) << c.name << ": " << removed.error();
        ASSERT_TRUE(p->Save()) << c.name;
        EXPECT_EQ(ReadText(folder.file("saver.ini")), InEncoding(saved, c.encoding)) << c.name;
        // The first Undo puts café.png back and the second reverts the move. The Save in between
        // does not clear the history.
        ASSERT_TRUE(p->Undo()) << c.name;
        ASSERT_TRUE(p->Undo()) << c.name;
        EXPECT_EQ(p->PictureSettingsOf(1).caption, std::optional<std::string>("Caf\xC3\xA9 at noon")) << c.name;
        ASSERT_TRUE(p->Save()) << c.name;
        // The keys come back in their order; a key put back follows the list's last key line, so the
        // note that stood above the last picture now stands below it.
        EXPECT_EQ(ReadText(folder.file("saver.ini")), InEncoding(undone, c.encoding)) << c.name << ": after undo";
    }
}

TEST(StudioSections, ReplacingASectionRewritesOnlyItsKeyLines) {
    const std::string text = "[Pictures]\r\na.png=1\r\nb.png=1\r\nc.png=0\r\n\r\n[Set]\r\nImageInterval=5\r\n\r\n";
    const struct {
        std::vector<IniEntry> entries;
        std::string expected;
    } cases[] = {
        // The same keys in the same order: only the changed line.
        {{{"a.png", "1"}, {"b.png", "0"}, {"c.png", "0"}},
         "[Pictures]\r\na.png=1\r\nb.png=0\r\nc.png=0\r\n\r\n[Set]\r\nImageInterval=5\r\n\r\n"},
        // A new order; the entry left out keeps its flag.
        {{{"c.png", "0"}, {"a.png", "1"}, {"b.png", "1"}},
         "[Pictures]\r\nc.png=0\r\na.png=1\r\nb.png=1\r\n\r\n[Set]\r\nImageInterval=5\r\n\r\n"},
        // One key less.
        {{{"a.png", "1"}, {"c.png", "0"}}, "[Pictures]\r\na.png=1\r\nc.png=0\r\n\r\n[Set]\r\nImageInterval=5\r\n\r\n"},
        // More keys than lines, in a new order: the new ones follow the section's last key.
        {{{"d.png", "1"}, {"a.png", "1"}, {"b.png", "1"}, {"c.png", "0"}},
         "[Pictures]\r\nd.png=1\r\na.png=1\r\nb.png=1\r\nc.png=0\r\n\r\n[Set]\r\nImageInterval=5\r\n\r\n"},
        {{}, "[Pictures]\r\n\r\n[Set]\r\nImageInterval=5\r\n\r\n"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        IniStore store;
        store.LoadFromText(text);
        // The section is asked for as "pictures" though the file spells it [Pictures]; the header
        // keeps the file's spelling.
        ASSERT_TRUE(ReplaceSectionEntries(store, "pictures", cases[i].entries)) << i;
        EXPECT_EQ(SectionEntries(store, "Pictures"), cases[i].entries) << i;
        EXPECT_EQ(store.ReadString("Set", "ImageInterval", ""), "5") << i;
        EXPECT_EQ(store.ToText(), cases[i].expected) << i;
    }
    IniStore store;
    store.LoadFromText(text);
    // Both entries would damage the file's structure: a "=" in the key would shift the border
    // between key and value, and a line break in the value would start a new [Set] section. The
    // text must be unchanged after both refusals.
    EXPECT_FALSE(ReplaceSectionEntries(store, "Pictures", {{"x=y", "1"}}).ok());
    EXPECT_FALSE(ReplaceSectionEntries(store, "Pictures", {{"x", "1\n[Set]"}}).ok());
    EXPECT_EQ(store.ToText(), text);
}

TEST_F(StudioFolder, CheckerFindingsLeadToTheirPicture) {
    Project p = NewProject();
    ASSERT_TRUE(p.Add(MediaList::Pictures, {"gone.png"}, 1));
    ASSERT_TRUE(p.SetInterval({0}, 5));
    // The project has never been saved, so the checker has to work from its state in memory.
    const Result<std::vector<ProjectProblem>> problems = CheckProject(p);
    ASSERT_TRUE(problems.ok()) << problems.error();
    // Start: a gone B broken c.
    std::vector<size_t> pictures;
    for (const ProjectProblem& q : *problems) {
        // Findings on other subjects are passed over, since their index does not refer to the
        // picture list.
        if (q.subject == ProjectProblem::Subject::Picture) pictures.push_back(q.index);
    }
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), 1u), pictures.end()) << "gone.png not tied to its entry";
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), 3u), pictures.end()) << "broken.png not tied to its entry";
    // a.png is a good picture with a valid interval, so nothing may be reported against it.
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), 0u), 0);
    EXPECT_FALSE(fs::exists(folder.path() / "saver.ini"));  // the check wrote nothing of the project's
}

}  // namespace
}  // namespace velmor::studio

namespace velmor::studio {
namespace {

// Adding photos from elsewhere copies them into the media folder on a worker; an author who
// cancels half way finds the media folder as it was: the copies made are gone again, a file that
// was there before stays.
TEST(StudioAdd, ACancelledAddLeavesTheMediaFolderAsItWas) {
    TempFolder media("studio-media"), camera("studio-camera");
    const std::string png = Png(4, 3);
    for (const char* name : {"one.png", "two.png", "three.png"}) WriteWholeFile(camera.file(name), png);
    WriteWholeFile(media.file("two.png"), png);  // the same picture, there already
    const std::vector<std::string> paths = {camera.file("one.png"), camera.file("two.png"), camera.file("three.png")};

    // The callback gets the number of files done and stops the run at 2, when one.png and two.png
    // have been dealt with. one.png was copied by this run and is removed again; two.png was in
    // the folder before and must survive.
    MediaArrival stopped = BringIntoMediaFolder(media.folder(), MediaList::Pictures, paths,
                                                [](size_t done, size_t) { return done < 2; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.names.empty());
    EXPECT_FALSE(fs::exists(media.path() / "one.png"));
    EXPECT_TRUE(fs::exists(media.path() / "two.png"));
    EXPECT_FALSE(fs::exists(media.path() / "three.png"));

    std::vector<size_t> reported;
    // The second run takes the same paths to the end. The progress call comes once before the
    // first file and once after each, giving 0 to 3 for three files.
    MediaArrival done = BringIntoMediaFolder(media.folder(), MediaList::Pictures, paths, [&](size_t n, size_t total) {
        reported.push_back(n);
        EXPECT_EQ(total, 3u);
        return true;
    });
    EXPECT_FALSE(done.stopped);
    // two.png keeps its plain name because the file already there has the same content, and
    // one.png gets its own name again since the stopped run left no copy behind.
    EXPECT_EQ(done.names, (std::vector<std::string>{"one.png", "two.png", "three.png"}));
    EXPECT_EQ(reported, (std::vector<size_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace velmor::studio
