/*
 * Runs the settings dialog's logic without a window. A settings text is written to a temporary
 * folder and loaded into a SaverState, FormShow turns that state into a view, and the OK tests
 * edit the view's choices and hand them to StoreDialogChoices. These steps share the fixture's
 * state, so Load has to come before Show, and Show before any choices are taken. Results are read
 * back from the view, the settings in memory, the written file or a registry kept in memory. The
 * interlock, link, spin edit and colour list functions are called directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/startup_state.h"
#include "settings/saver_state.h"
#include "settings/dialog_model.h"
#include "settings/saver_setting.h"
#include "settings/settings_load.h"
#include "settings/user_overrides.h"
#include "tests/support/memory_registry.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

using testing::MemoryRegistry;

// Gives LoadSettings fixed answers in place of the real shell, so the results do not depend on the
// machine that runs the tests.
class NoShell : public SettingsHost {
public:
    std::string ShellDisplayName(const std::string& path) override { return path; }
    // Every folder is reported as absent, even one that exists on the disk.
    bool FolderExists(const std::string&) override { return false; }
};

// A runtime without a package in a folder of its own: the settings file beside it is loaded as at
// start, and the builder's folder is the same folder (readme and banner lie there).
class DialogTest : public ::testing::Test {
protected:
    // gtest calls this before each test, and the table tests call it again for each row because
    // one fixture object serves the whole loop. Only the state is renewed: files in the folder and
    // values in the registry stay from row to row.
    void SetUp() override { state_ = SaverState(); }
    // The ASSERT here leaves only Load, not the test that called it. The builder's folder is set
    // after loading, so it holds this value whatever the load does to the startup data.
    void Load(const std::string& settingsText) {
        ASSERT_TRUE(WriteWholeFile(dir_.file("saver.002"), settingsText));
        // LoadSettings gets no file name of its own, so the program path must be in the state
        // before the call. The program file is never created; it shares its folder and base name
        // with the settings file.
        state_.startup.programPath = dir_.file("saver.scr");
        LoadSettings(state_, registry_, shell_);
        state_.startup.builderFolder = dir_.folder();
    }
    // FormShow works on the fixture's own state, so tests can look at the settings after the call
    // as well as at the view. Tests that do not concern the banner pass no loader.
    SettingsDialogView Show(const BannerLoader& loader = nullptr) {
        return FormShow(state_, loader);
    }
    // Reads the same file that Load wrote. A test that points settingsPath elsewhere has to read
    // that other file itself.
    std::string SavedFile() {
        std::string text;
        ReadWholeFile(dir_.file("saver.002"), text);
        return text;
    }

    SaverState state_;
    testing::TempFolder dir_{"velmor-dialog"};
    MemoryRegistry registry_;
    NoShell shell_;
};

// One settings file and what the dialog must make of it. The predicate also gets the settings
// because some effects, such as Position going from 0 to 4, are checked there. It yields only true
// or false, so the story is what identifies a failing row.
struct ShowCase {
    const char* settings;
    std::function<bool(const SettingsDialogView&, const SaverSettings&)> check;
    const char* story;
};

// Each row holds a complete settings file, so a key that a row leaves out is tested at its
// default.
TEST_F(DialogTest, FormShowFollowsTheSettingsFile) {
    const ShowCase cases[] = {
        {"[Set]\nScrName=Lake View\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return v.windowTitle == "Lake View" && v.title == "Lake View";
         },
         "a named show titles the window with its name"},
        {"[Set]\nAuthor=Ann\n",
         [](const SettingsDialogView& v, const SaverSettings&) { return v.windowTitle.empty(); },
         "no name: the window keeps its fixed title"},
        {"[Set]\nScrName=\n",
         [](const SettingsDialogView& v, const SaverSettings&) { return v.windowTitle.empty(); },
         "an empty name is no name"},
        {"[Set]\nWebsite=http://www.example.com/page\nAuthor=Ann\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             // The author's name stays at its own height here because the link line is taken;
             // without a link or e-mail address it moves down to that line.
             return v.website.caption == "www.example.com/page" && v.website.hint == "http://www.example.com/page" &&
                    v.website.link && !v.author.link && v.author.top == kAuthorTop;
         },
         "an http:// link shows without the prefix and keeps the full address as its hint"},
        {"[Set]\nWebsite=HTTP://UPPER.example\n",
         [](const SettingsDialogView& v, const SaverSettings&) { return v.website.caption == "UPPER.example"; },
         "the prefix is recognised in any case"},
        {"[Set]\nWebsite=www.author.com\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             // The last condition ties the two link rules together: ShellMayOpen refuses an
             // address without a scheme, so the added prefix is what makes this link usable.
             return v.website.caption == "www.author.com" && v.website.hint == "http://www.author.com" &&
                    ShellMayOpen(v.website.hint);
         },
         "a link without a scheme shows as written and opens as a web page"},
        {"[Set]\nWebsite=mailto:ann@example.com\n",
         [](const SettingsDialogView& v, const SaverSettings&) { return v.website.hint == "mailto:ann@example.com"; },
         "a mail link keeps its scheme"},
        {"[Set]\nWebsite=https://secure.example\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return v.website.caption == "https://secure.example";
         },
         "only http:// is cut off"},
        {"[Set]\nScrEmail=ann@example.com\nAuthor=Ann\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             // The author's name is no link here because the link line already writes the mail. It
             // becomes one only when a web page takes the link line, as the next row shows.
             return v.website.caption == "ann@example.com" && v.website.hint == "mailto:ann@example.com" &&
                    !v.author.link && v.author.top == kAuthorTop;
         },
         "e-mail only: the link line shows the address and writes a mail"},
        {"[Set]\nScrEmail=ann@example.com\nWebsite=http://ann.example\nAuthor=Ann\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return v.author.link && v.author.hint == "mailto:ann@example.com" &&
                    v.website.hint == "http://ann.example" && v.website.caption == "ann.example";
         },
         "both: the author's name writes a mail, the link line opens the page"},
        {"[Set]\nAuthor=Ann\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return v.author.top == kWebsiteTop && v.author.caption == "Ann" && v.linkRight == 476;
         },
         "neither: the author's name moves down to the link line"},
        {"[Set]\nNoUserSetting=1\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             // activePage still names the readme page although its tab is hidden, so it does not
             // tell on its own whether a readme is there.
             return !v.optionsTabVisible && !v.exitTabVisible && !v.readmeTabVisible &&
                    v.activePage == DialogPage::Readme;
         },
         "NoUserSetting without a readme: no tab at all"},
        {"[Set]\nImageSize=1\nImageSequence=0\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             const DialogChoices& c = v.choices;
             // Size and order are two separate groups of three flags: ImageSize 1 sets original,
             // ImageSequence 0 sets normalize, and the other flags of each group must be off.
             return !c.optimization && c.original && !c.stretch && c.normalize && !c.randomize && !c.intelli;
         },
         "size and order radio buttons"},
        {"[Set]\nImageSize=7\nImageSequence=5\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             const DialogChoices& c = v.choices;
             // The two groups treat unknown values differently. Size 7 leaves all three size flags
             // off, which is the state that lets OK keep the 7, while order 5 falls back to
             // intelli.
             return !c.optimization && !c.original && !c.stretch && c.intelli && !c.normalize && !c.randomize;
         },
         "unknown size clears all three; unknown order keeps the design check on Intelligent Random"},
        {"[Set]\nImageInterval=0\nEffectSpeed2=9\nBackgroundColor=255\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             // Interval 0 rises to 1 and speed 9 drops to 5; the colour 255 passes through
             // unchanged.
             return v.choices.interval == 1 && v.choices.speed == 5 && v.choices.backColor == 255;
         },
         "spin edits pull values into their ranges"},
        {"[Set]\nPlayMusic=1\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return !v.choices.playMusicEnabled && !v.choices.playMusic;
         },
         "no music: the box is disabled and unchecked whatever PlayMusic says"},
        {"[Set]\nPlayMusic=1\n[Music]\nsong.mp3=1\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return v.choices.playMusicEnabled && v.choices.playMusic;
         },
         "music: the box shows PlayMusic"},
        {"[Caption]\nPosition=0\n[captions]\na.jpg=Hello\nb.jpg=World\n",
         [](const SettingsDialogView& v, const SaverSettings& s) {
             // Position is read from the settings, not from the view: the move to 4 is a real
             // change of the state, and a later OK writes it to the file.
             return v.choices.captionEnabled && v.choices.caption && s.Position == 4 &&
                    v.captionKeys == std::vector<std::string>{"a.jpg", "b.jpg"};
         },
         "caption texts with Position 0 enable the box and move captions to the top"},
        {"[Caption]\nPosition=0\n",
         [](const SettingsDialogView& v, const SaverSettings& s) {
             return !v.choices.captionEnabled && !v.choices.caption && s.Position == 0;
         },
         "no captions at all: disabled, Position stays 0"},
        {"[Caption]\nPosition=2\nForceHide=1\n",
         [](const SettingsDialogView& v, const SaverSettings& s) {
             // The two flags have different sources: the placement, Position 2, enables the box,
             // and ForceHide alone takes the check away.
             return v.choices.captionEnabled && !v.choices.caption && s.Position == 2;
         },
         "a placed caption hidden by ForceHide: enabled, unchecked"},
        {"[Caption]\nPosition=0\nCaptionSource=2\n",
         [](const SettingsDialogView& v, const SaverSettings& s) {
             return v.choices.captionEnabled && v.choices.caption && v.choices.captionSource == 2 && s.Position == 4;
         },
         "captions from the pictures' dates need no captions section: enabled, placed at the top"},
        {"[Set]\nAutoRotate=0\n",
         [](const SettingsDialogView& v, const SaverSettings&) { return !v.choices.autoRotate; },
         "pictures shown as stored leave the upright box unchecked"},
        {"",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return v.choices.autoRotate && v.choices.captionSource == 0;
         },
         "by default photos stand upright and captions come from the list"},
        {"[Set]\nShowCursor=1\nMouseMove=1\nMousePress=0\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             const DialogChoices& c = v.choices;
             // ShowCursor=1 disables the three boxes, yet each keeps its own value: mouse move 1
             // and mouse press 0 from the file, and keyboard its default, on.
             return !c.exitBoxesEnabled && c.showCursor && c.mouseMove && !c.mousePress && c.keyboard;
         },
         "the interlock runs at show and keeps the checks"},
        {"[Set]\nHideSarnixText=1\n",
         [](const SettingsDialogView& v, const SaverSettings&) { return !v.poweredByVisible; },
         "the powered-by line hidden"},
        {"[Set]\nImageSameMonitor=0\n",
         [](const SettingsDialogView& v, const SaverSettings&) { return v.choices.monitorMode == 1; },
         "a file from before the monitor mode shows one picture across all monitors as it did"},
        {"[Set]\nMonitorMode=2\nMonitorShape=1\nMonitorsBlack=3\n",
         [](const SettingsDialogView& v, const SaverSettings&) {
             return v.choices.monitorMode == 2 && v.choices.monitorShape && v.choices.monitorsBlack == "3";
         },
         "each monitor its own show, by shape, the third black"},
    };
    // SetUp has to come first in each pass, or settings changed by one row, such as a moved
    // caption position, could reach the next. EXPECT lets the remaining rows run after a failure.
    for (const ShowCase& c : cases) {
        SetUp();
        Load(c.settings);
        SettingsDialogView view = Show();
        EXPECT_TRUE(c.check(view, state_.setting)) << c.story;
    }
}

// The limit counts after the prefix is cut. The address has 7 + 150 = 157 characters; the caption
// shows the first 100 letters of the host, not 93, and the hint keeps all 157.
TEST_F(DialogTest, LongAddressShowsAtMostAHundredCharacters) {
    const std::string host(150, 'a');
    Load("[Set]\nWebsite=http://" + host + "\n");
    SettingsDialogView view = Show();
    EXPECT_EQ(view.website.caption, host.substr(0, 100));
    EXPECT_EQ(view.website.hint, "http://" + host);
}

// NoUserSetting hides the options and exit tabs but not a readme that has text. The file must
// exist before Show, and its line break has to arrive unchanged as carriage return and line feed.
TEST_F(DialogTest, ReadmeFromTheBuilderFolderKeepsTheReadmePageOfNoUserSetting) {
    ASSERT_TRUE(WriteWholeFile(dir_.file("readme.txt"), "Read me\r\nfirst"));
    Load("[Set]\nNoUserSetting=1\n");
    SettingsDialogView view = Show();
    EXPECT_EQ(view.readme, "Read me\r\nfirst");
    EXPECT_FALSE(view.optionsTabVisible);
    EXPECT_FALSE(view.exitTabVisible);
    EXPECT_TRUE(view.readmeTabVisible);
    EXPECT_EQ(view.activePage, DialogPage::Readme);
}

// The banner file holds plain text, since no picture is decoded here: the loader passed to Show
// decides whether loading succeeds. That keeps three conditions apart: the banner is wanted, its
// file exists, and the loader accepts it.
TEST_F(DialogTest, BannerShowsOnlyWhenWantedAndLoaded) {
    ASSERT_TRUE(WriteWholeFile(dir_.file("banner.jpg"), "picture bytes"));
    struct BannerCase {
        const char* settings;
        bool loads;
        bool visible, onTop, hand;
        const char* story;
    };
    const BannerCase cases[] = {
        {"Build_BannerImage=banner.jpg\nBuild_UseBanner=1\n", true, true, false, false, "shown, no link"},
        {"Build_BannerImage=banner.jpg\nBuild_UseBanner=1\nBuild_HideTitle=1\nBuild_BannerURL=x.example\n", true,
         true, true, true, "covers the title and links to a page"},
        {"Build_BannerImage=banner.jpg\nBuild_UseBanner=0\n", true, false, false, false, "not wanted"},
        {"Build_BannerImage=banner.jpg\nBuild_UseBanner=1\n", false, false, false, false, "cannot be loaded"},
        {"Build_BannerImage=missing.jpg\nBuild_UseBanner=1\n", true, false, false, false, "file missing"},
    };
    for (const BannerCase& c : cases) {
        SetUp();
        // The rows carry no section header of their own. This prefix opens [Set], so their keys
        // land in that section together with the tip text.
        Load(std::string("[Set]\nBuild_BannerTips=Visit us\n") + c.settings);
        std::string loaded;
        SettingsDialogView view = Show([&](const std::string& path) {
            loaded = path;
            return c.loads;
        });
        EXPECT_EQ(view.bannerVisible, c.visible) << c.story;
        EXPECT_EQ(view.bannerOnTop, c.onTop) << c.story;
        EXPECT_EQ(view.bannerHandCursor, c.hand) << c.story;
        // Path and hint are checked only for a visible banner; for a hidden one this test leaves
        // their content open.
        if (c.visible) {
            EXPECT_EQ(view.bannerPath, dir_.file("banner.jpg")) << c.story;
            EXPECT_EQ(view.bannerHint, "Visit us") << c.story;
        }
    }
}

// Either check is enough to disable the boxes; they are enabled only when both are off. The
// interlock changes only whether the boxes can be used, never their checks.
TEST(ShowCursorCheckClick, InterlockEnablesTheMouseAndKeyboardBoxes) {
    struct InterlockCase {
        bool showCursor, escKey, enabled;
    };
    const InterlockCase cases[] = {
        {false, false, true},  // neither: the three boxes can be changed
        {true, false, false},  // "show cursor" checked disables them
        {false, true, false},  // "Esc only" checked disables them
        {true, true, false},   // both
    };
    for (const InterlockCase& c : cases) {
        DialogChoices choices;
        choices.mouseMove = true;
        choices.keyboard = true;
        choices.showCursor = c.showCursor;
        choices.escKey = c.escKey;
        ShowCursorCheckClick(choices);
        // A failure prints the two inputs as digits: 10 means show cursor on and Esc only off.
        EXPECT_EQ(choices.exitBoxesEnabled, c.enabled) << c.showCursor << c.escKey;
        // mousePress is not set above, so this also relies on a new DialogChoices having it off.
        EXPECT_TRUE(choices.mouseMove && choices.keyboard && !choices.mousePress);
    }
}

// Addresses are accepted by their scheme, in upper or lower case as the HTTPS row shows. File
// paths, script addresses and the empty string are refused.
TEST(DialogLinks, OnlyWebAndMailAddressesReachTheShell) {
    struct LinkCase {
        const char* address;
        bool opens;
    };
    const LinkCase cases[] = {
        {"http://example.com", true},
        {"HTTPS://example.com/x", true},
        {"mailto:ann@example.com", true},
        {"www.example.com", false},            // no scheme: the shell would guess what to do
        {"file:///C:/Windows/notepad.exe", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const LinkCase& c : cases) EXPECT_EQ(ShellMayOpen(c.address), c.opens) << c.address;
}

// LinkAddress only completes an address, it does not filter. An empty one stays empty instead of
// becoming a bare prefix, and a foreign scheme such as ftp passes unchanged, so ShellMayOpen must
// still be asked before anything is opened.
TEST(DialogLinks, BannerAddressGetsHttpWhenItHasNoScheme) {
    EXPECT_EQ(LinkAddress(""), "");
    EXPECT_EQ(LinkAddress("www.example.com"), "http://www.example.com");
    EXPECT_EQ(LinkAddress("https://example.com"), "https://example.com");
    EXPECT_EQ(LinkAddress("MAILTO:ann@example.com"), "MAILTO:ann@example.com");
    EXPECT_EQ(LinkAddress("ftp://example.com"), "ftp://example.com");
    EXPECT_FALSE(ShellMayOpen(LinkAddress("ftp://example.com")));
}

// Text that is no number gives the lower bound, and a number outside the range gives the nearest
// bound: 5000 becomes 1000 and -3 becomes 1.
TEST(DialogControls, SpinEditsAndColourList) {
    EXPECT_EQ(SpinEditValue("12", kIntervalMin, kIntervalMax), 12);
    EXPECT_EQ(SpinEditValue("", kIntervalMin, kIntervalMax), 1);       // emptied edit
    EXPECT_EQ(SpinEditValue("abc", kSpeedMin, kSpeedMax), 1);          // not a number
    EXPECT_EQ(SpinEditValue("5000", kIntervalMin, kIntervalMax), 1000);
    EXPECT_EQ(SpinEditValue("-3", kSpeedMin, kSpeedMax), 1);

    // White is one of the sixteen named colours, so the list does not grow. A colour without a
    // name is appended as a seventeenth entry, which keeps the first sixteen in place.
    std::vector<NamedColor> named = DialogColorList(0xFFFFFF);
    EXPECT_EQ(named.size(), 16u);
    EXPECT_EQ(named.front().name, "Black");
    std::vector<NamedColor> custom = DialogColorList(0x123456);
    ASSERT_EQ(custom.size(), 17u);
    EXPECT_EQ(custom.back().color, 0x123456);  // OK keeps a colour the list has no name for
}

TEST_F(DialogTest, OkWritesEveryFieldBesideAnUnpackagedRuntime) {
    Load("[Set]\nAuthor=Ann\nShowCursor=1\nMouseMove=1\n[Caption]\nPosition=0\n[captions]\na.jpg=Hi\n");
    SettingsDialogView view = Show();
    DialogChoices c = view.choices;
    // The check of MouseMove further down means something only if the box really is disabled at
    // this point, so the test stops otherwise.
    ASSERT_FALSE(c.exitBoxesEnabled);
    // Nothing here switches the other radio buttons off as a window would, so each newly set flag
    // needs its former partner cleared by hand.
    c.original = true;
    c.optimization = false;
    c.randomize = true;
    c.intelli = false;
    c.backColor = 0x00FFFF;
    c.interval = 42;
    c.speed = 2;
    c.autoRotate = false;
    c.captionSource = 3;
    c.monitorMode = 2;
    c.monitorShape = true;
    c.monitorsBlack = "2,3";
    // Loading may already have used the registry, so the calls are counted from here and only
    // those made by OK matter.
    const int callsBefore = registry_.Calls();
    StoreDialogChoices(state_, c, registry_);

    IniStore saved;
    // The file is parsed again instead of compared as text, so the order of its keys does not
    // matter. The default "?" differs from every expected value, which makes a missing key fail
    // the test.
    saved.LoadFromText(SavedFile());
    // The disabled mouse box counts with its check.
    EXPECT_EQ(saved.ReadString("Set", "MouseMove", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "ShowCursor", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "MousePress", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "ImageSize", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "ImageSequence", "?"), "1");
    // The colour is written in decimal: 0x00FFFF is 65535.
    EXPECT_EQ(saved.ReadString("Set", "BackgroundColor", "?"), "65535");
    EXPECT_EQ(saved.ReadString("Set", "ImageInterval", "?"), "42");
    EXPECT_EQ(saved.ReadString("Set", "EffectSpeed2", "?"), "2");
    // Without music the disabled, unchecked box stores PlayMusic false.
    EXPECT_EQ(saved.ReadString("Set", "PlayMusic", "?"), "0");
    // Captions found in section "captions" were placed at the top, and that placement is kept.
    EXPECT_EQ(saved.ReadString("Caption", "Position", "?"), "4");
    EXPECT_EQ(saved.ReadString("Caption", "ForceHide", "?"), "0");
    EXPECT_EQ(saved.ReadString("Set", "AutoRotate", "?"), "0");
    EXPECT_EQ(saved.ReadString("Caption", "CaptionSource", "?"), "3");
    // The test changes nothing about the author, so this shows that OK keeps the other settings in
    // the file.
    EXPECT_EQ(saved.ReadString("Set", "Author", "?"), "Ann");
    EXPECT_EQ(saved.ReadString("Set", "MonitorMode", "?"), "2");
    EXPECT_EQ(saved.ReadString("Set", "MonitorShape", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "MonitorsBlack", "?"), "2,3");
    // A runtime that knows only ImageSameMonitor mirrors the picture: the nearest to a show per monitor.
    EXPECT_EQ(saved.ReadString("Set", "ImageSameMonitor", "?"), "1");
    EXPECT_EQ(registry_.Calls(), callsBefore) << "without a package the registry is not touched";
}

// With no size flag set there is nothing to derive a size from. The old value must stay, or
// pressing OK without a change would replace a size the dialog does not know.
TEST_F(DialogTest, OkWithNoneOfTheSizesCheckedKeepsTheSize) {
    Load("[Set]\nImageSize=7\n");
    SettingsDialogView view = Show();
    ApplyDialogChoices(view.choices, state_.setting);
    EXPECT_EQ(state_.setting.ImageSize, 7);
}

TEST_F(DialogTest, OkOfAPackagedScreensaverWritesTheUsersRegistryValues) {
    Load("[Set]\nPlayMusic=1\n[Music]\nsong.mp3=1\n");
    // A package's settings file lies in the working folder; the program keeps its own key.
    state_.startup.packageFound = true;
    // Both startup values are changed after Load, so the settings are still read from the file
    // beside the program and only OK sees a package.
    state_.startup.settingsPath = dir_.file("work.002");
    SettingsDialogView view = Show();
    DialogChoices c = view.choices;
    c.caption = false;
    c.interval = 9;
    c.escKey = true;
    c.monitorsBlack = "2";
    EXPECT_TRUE(StoreDialogChoices(state_, c, registry_));

    // The key is derived from the program's path, not from the settings file in use. The ASSERT
    // below must stop the test if the key is missing, because the pointer is used right after it.
    const auto* values = registry_.ValuesOf(UserOverridesKey(state_.startup.programPath));
    ASSERT_NE(values, nullptr);
    // The sixteen numbers and the black monitors as text.
    EXPECT_EQ(values->size(), 17u);
    EXPECT_EQ(values->at("monitorsblack").text, "2");
    EXPECT_EQ(values->at("imageinterval").dword, 9u);
    EXPECT_EQ(values->at("monitormode").dword, 0u);
    EXPECT_EQ(values->at("autorotate").dword, 1u);
    EXPECT_EQ(values->at("onlyesckeyexit").dword, 1u);
    EXPECT_EQ(values->at("playmusic").dword, 1u);
    // The caption box was unchecked, so ForceHide is on and its opposite, 0, is stored.
    EXPECT_EQ(values->at("captionforcehide").dword, 0u);  // holds the opposite of ForceHide
    std::string work;
    EXPECT_TRUE(ReadWholeFile(dir_.file("work.002"), work));
    // A package gets both: the registry values above and the interval in its working settings
    // file.
    EXPECT_NE(work.find("ImageInterval=9"), std::string::npos);
}

// OK used to store nothing and say nothing when the settings file could not be written; now the
// dialog learns of it, while the user's registry values are written as before.
TEST_F(DialogTest, OkTellsWhenTheSettingsFileCannotBeWritten) {
    // The order of the two passes matters. SetUp does not clear the registry and both passes use
    // the same key, so values stored by a packaged pass would still be there if the unpackaged one
    // came second.
    for (bool packaged : {false, true}) {
        SetUp();
        Load("[Set]\nImageInterval=5\n");
        state_.startup.packageFound = packaged;
        // The folder in this path does not exist, so the file cannot be created. The path is set
        // after Load, which needs a readable file.
        state_.startup.settingsPath = dir_.file("no-such-folder\\saver.002");
        DialogChoices c = Show().choices;
        c.interval = 11;
        EXPECT_FALSE(StoreDialogChoices(state_, c, registry_)) << packaged;
        // The choice takes effect in memory even though saving failed; the return value tells only
        // about the file.
        EXPECT_EQ(state_.setting.ImageInterval, 11) << packaged;
        const auto* values = registry_.ValuesOf(UserOverridesKey(state_.startup.programPath));
        EXPECT_EQ(values != nullptr, packaged) << "the registry keeps its own rule";
    }
}

}  // namespace
}  // namespace velmor
