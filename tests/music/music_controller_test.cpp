// The music controller's decisions against player doubles: which player takes an entry, which
// entry comes next, and when a track has ended.
#include <gtest/gtest.h>

#include "music/music_controller.h"
#include "music_doubles.h"

namespace velmor::testing {
namespace {

// Drives a MusicController against in-memory doubles and checks, in the log of started tracks that
// the player doubles share, which player took an entry and which entry came next. A typical test
// fills env.list and env.settings, calls StartMusic, then ends tracks by hand: EndMp3Track
// finishes the decoder and fires the position timer, while Poll fires the timer that watches the
// other players. No double advances on its own, so the log grows only through calls a test makes.
// Table tests build a fresh platform, environment and controller per case, so that one case's log
// cannot leak into the next.
class MusicControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // FileExists compares these paths exactly, so E.Mp3 is listed in the mixed case its entry
        // uses. The decoder library stands only in the second of the environment's default
        // folders.
        platform.files = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3", "C:\\Music\\d.wav",
                          "C:\\Music\\E.Mp3", "C:\\Saver\\mpegdll.dll"};
    }
    // The MPEG track now playing reaches its end and the position timer sees it.
    void EndMp3Track() {
        // A failed ASSERT leaves only this helper, not the test that called it. Tests that call it
        // after the last track rely on the controller keeping its MPEG player once the list is
        // done.
        ASSERT_NE(controller.Mpeg(), nullptr);
        // The end must be set before the timer fires, because the tick is what reads it. Fire does
        // nothing on a disabled timer, so a surplus call is harmless.
        platform.loader.state->Finish();
        AsFake(controller.Mpeg()->PositionTimer())->Fire();
    }
    // Call it only after a start has made the poll timer; until then PollTimer() is nullptr, as
    // the first test checks.
    void Poll() { AsFake(controller.PollTimer())->Fire(); }

    FakeMusicPlatform platform;
    FakeMusicEnvironment env;
    // Declared last, so it is built after the doubles it works on and destroyed before them. It
    // refers to these very objects: settings and list entries changed after construction still
    // take effect at the next start.
    MusicController controller{platform, env};
};

TEST_F(MusicControllerTest, NothingHappensWithoutMusic) {
    // Two separate reasons for silence: first an empty list, then a filled list with PlayMusic
    // off. The checks below cover both starts together, down to the decoder library not being
    // prepared.
    env.list = {};
    controller.StartMusic();
    env.settings.PlayMusic = false;
    env.list = {"C:\\Music\\a.mp3"};
    controller.StartMusic();
    EXPECT_TRUE(platform.played.empty());
    EXPECT_EQ(controller.Mpeg(), nullptr);
    EXPECT_EQ(controller.PollTimer(), nullptr);
    EXPECT_EQ(env.prepared, 0);
}

TEST_F(MusicControllerTest, PackagedInOrderWithoutLoopPlaysEachOnceThenStops) {
    env.settings.PackageFound = true;
    env.settings.LoopMusic = false;
    env.list = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3"};
    controller.StartMusic();
    // The start plays a, the first two ends bring b and c, and the third ends the list. The fourth
    // shows that a finished list stays finished, although the index is back at -1.
    for (int i = 0; i < 4; ++i) EndMp3Track();
    EXPECT_EQ(platform.played,
              (std::vector<std::string>{"mp3:C:\\Music\\a.mp3", "mp3:C:\\Music\\b.mp3", "mp3:C:\\Music\\c.mp3"}));
    EXPECT_EQ(controller.MusicIndex(), -1);
    EXPECT_GE(env.prepared, 1);
}

TEST_F(MusicControllerTest, PackagedInOrderWithLoopStartsAgain) {
    env.settings.PackageFound = true;
    // LoopMusic keeps its default here, and the expected repeat depends on that default being on:
    // the start plays a, then three ends give b, a, b.
    env.list = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"};
    controller.StartMusic();
    for (int i = 0; i < 3; ++i) EndMp3Track();
    EXPECT_EQ(platform.played, (std::vector<std::string>{"mp3:C:\\Music\\a.mp3", "mp3:C:\\Music\\b.mp3",
                                                         "mp3:C:\\Music\\a.mp3", "mp3:C:\\Music\\b.mp3"}));
}

TEST_F(MusicControllerTest, PackagedRandomPlaysForeverWhateverLoopSays) {
    env.settings.PackageFound = true;
    env.settings.RandomMusic = true;
    env.settings.LoopMusic = false;
    env.list = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3"};
    controller.StartMusic();
    for (int i = 0; i < 10; ++i) EndMp3Track();
    // One track from the start plus one for each of the ten ends. Only the count is checked, as
    // the picks themselves are random.
    EXPECT_EQ(platform.played.size(), 11u);
}

TEST_F(MusicControllerTest, PackagedEntryIsResolvedEveryTime) {
    env.settings.PackageFound = true;
    env.resolvePrefix = "C:\\Music\\";  // the stored item is extracted there
    env.list = {"a.mp3", "missing.mp3"};
    // The double looks an entry up here before it adds the prefix, so the bare stored name is
    // listed.
    env.unusable = {"missing.mp3"};
    controller.StartMusic();
    EndMp3Track();  // the second entry cannot be resolved: silence, no further end
    EXPECT_EQ(platform.played, std::vector<std::string>{"mp3:C:\\Music\\a.mp3"});
    // The index stays on the entry that failed instead of returning to -1: no track is running, so
    // no end arrives to move the walk on.
    EXPECT_EQ(controller.MusicIndex(), 1);
}

TEST_F(MusicControllerTest, UnpackagedRandomWithoutLoopMakesExactlyCountPicks) {
    env.settings.RandomMusic = true;
    env.settings.LoopMusic = false;
    env.list = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3"};
    controller.StartMusic();
    // The start makes the first pick and two ends make the other two. The third end finds the
    // count used up and clears Current; the remaining two must add nothing.
    for (int i = 0; i < 5; ++i) EndMp3Track();
    EXPECT_EQ(platform.played.size(), 3u);
    EXPECT_EQ(controller.MusicSet().Current, "");
}

TEST_F(MusicControllerTest, UnpackagedDropsUnusableEntriesAndKeepsResolvedForms) {
    env.resolvePrefix = "";
    env.list = {"C:\\Music\\a.mp3", "gone.mp3", "C:\\Music\\b.mp3"};
    env.unusable = {"gone.mp3"};
    env.settings.LoopMusic = false;
    controller.StartMusic();
    // MusicList() hands out a reference, so the controller's clean-up shows in env.list itself:
    // the unusable entry is gone and the order of the others is kept.
    EXPECT_EQ(env.list, (std::vector<std::string>{"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"}));
    EndMp3Track();
    EndMp3Track();
    EXPECT_EQ(platform.played, (std::vector<std::string>{"mp3:C:\\Music\\a.mp3", "mp3:C:\\Music\\b.mp3"}));
}

TEST_F(MusicControllerTest, NextEntryInOrderAndAtRandom) {
    controller.SetMusicList({"x", "y", "z"}, false, false);
    std::vector<std::string> seen;
    // Three steps walk the list and the fourth runs off its end, which shows as an empty Current
    // and index -1.
    for (int i = 0; i < 4; ++i) {
        controller.NextMusicEntry();
        seen.push_back(controller.MusicSet().Current);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y", "z", ""}));
    EXPECT_EQ(controller.MusicSet().Index, -1);
    controller.NextMusicEntry();  // after the end the walk starts over
    EXPECT_EQ(controller.MusicSet().Current, "x");

    controller.SetMusicList({"x", "y", "z"}, true, true);
    // With both flags on there is no end to reach: twenty steps over three entries must never give
    // an empty Current.
    for (int i = 0; i < 20; ++i) {
        controller.NextMusicEntry();
        EXPECT_FALSE(controller.MusicSet().Current.empty());
    }
}

TEST_F(MusicControllerTest, EntryKindChoosesThePlayer) {
    struct Case {
        std::string entry;
        bool mediaPlayerMp3;
        std::string played;  // empty: nothing plays
    };
    const Case cases[] = {
        {"C:\\Music\\a.mp3", false, "mp3:C:\\Music\\a.mp3"},  // MP3 through the MPEG player
        {"C:\\Music\\E.Mp3", false, "mp3:C:\\Music\\E.Mp3"},  // extension in any case
        {"C:\\Music\\a.mp3", true, "mci:C:\\Music\\a.mp3"},   // the setting sends MP3 to the system player
        {"C:\\Music\\d.wav", false, "mci:C:\\Music\\d.wav"},  // every other local file
        {"C:\\Music\\missing.mp3", false, ""},                // a missing file stays silent
        {"http://radio.example/live.ram", false, "ra:http://radio.example/live.ram"},
        {"http://radio.example/a.RM", false, "ra:http://radio.example/a.RM"},
        {"rtsp://radio.example/stream", false, "ra:rtsp://radio.example/stream"},
        {"http://radio.example/a.wma", false, "wmp:http://radio.example/a.wma"},
        {"http://radio.example/a.asf", false, "wmp:http://radio.example/a.asf"},
        {"http://radio.example.rm/live", false, "wmp:http://radio.example.rm/live"},  // dot before the last slash
    };
    for (const Case& c : cases) {
        FakeMusicPlatform p;
        p.files = platform.files;
        FakeMusicEnvironment e;
        e.settings.MediaPlayerMp3 = c.mediaPlayerMp3;
        MusicController m(p, e);
        // Played by name, without StartMusic or a list, so only the choice of player is tested.
        // The web addresses are not among the files and still play, while a missing local file
        // does not.
        m.PlayMusicEntry(c.entry);
        // The whole log is compared, so a second player starting for the same entry would fail the
        // case too.
        EXPECT_EQ(p.played, c.played.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.played})
            << c.entry;
    }
}

TEST_F(MusicControllerTest, RealMediaNames) {
    // The extension has to match as a whole: .rm counts, .rmx does not, although it begins the
    // same way.
    const std::pair<std::string, bool> cases[] = {
        {"http://h/a.rm", true},           {"http://h/a.ra", true},     {"http://h/a.rmj", true},
        {"http://h/a.ram", true},          {"http://h/a.rmm", true},    {"http://h/a.smi", true},
        {"http://h/a.swf", true},          {"http://h/a.smil", true},   {"http://h/a.rp", true},
        {"http://h/a.rt", true},           {"http://h/a.rtx", true},
        {"  HTTP://H/A.RAM  ", true},      // case and surrounding blanks do not matter
        {"RTSP://h/live", true},           // the protocol alone decides
        {"http://h/a.wma", false},
        {"http://h.rm/live", false},       // the last dot lies before the last slash
        {"http://h/a.ram?x=1", false},     // the extension runs to the end of the text
        {"http://h/a.rmx", false},
        {"mms://h/a", false},
    };
    for (const auto& [address, real] : cases) {
        EXPECT_EQ(MusicController::IsRealMediaName(address), real) << address;
    }
}

TEST_F(MusicControllerTest, MciTrackEndsWhenStoppedOrAtLengthLessOne) {
    struct Case {
        MciMode mode;
        int32_t position;
        int32_t length;
        bool ended;
    };
    // With length 10000 the end lies at 9999, so 8999 is still inside the track. The paused case
    // shows that a device which is not playing has not necessarily ended.
    const Case cases[] = {
        {MciMode::Playing, 8999, 10000, false},  // still playing
        {MciMode::Playing, 9999, 10000, true},   // length - 1 reached though the device says playing
        {MciMode::Stopped, 100, 10000, true},    // the device stopped
        {MciMode::Paused, 100, 10000, false},
    };
    for (const Case& c : cases) {
        FakeMusicPlatform p;
        p.files = platform.files;
        FakeMusicEnvironment e;
        e.settings.LoopMusic = false;
        // The same file twice: a second log entry can then only mean that the first track was
        // taken as ended.
        e.list = {"C:\\Music\\d.wav", "C:\\Music\\d.wav"};
        MusicController m(p, e);
        m.StartMusic();
        ASSERT_EQ(p.played.size(), 1u);
        // Without this check a disabled timer would let the two cases that expect no end pass for
        // the wrong reason, since Fire would do nothing.
        ASSERT_TRUE(m.PollTimer()->Enabled());
        // Set after StartMusic, because the double's Open and Play overwrite the mode, and Open
        // also resets the position to 0.
        p.mci->mode = c.mode;
        p.mci->position = c.position;
        p.mci->length = c.length;
        AsFake(m.PollTimer())->Fire();
        EXPECT_EQ(p.played.size(), c.ended ? 2u : 1u) << c.position;
    }
}

TEST_F(MusicControllerTest, FinishedMciDeviceDoesNotEndTheNextStreamedTrack) {
    // A finished MCI device stays made for reuse; its "stopped" mode belongs to the last track, not
    // to the web stream that follows it.
    env.settings.LoopMusic = false;
    // The third entry is the trap: if the old device's mode were read as the stream's end, a.mp3
    // would start and the log would hold three tracks, not two.
    env.list = {"C:\\Music\\d.wav", "http://radio.example/a.asf", "C:\\Music\\a.mp3"};
    controller.StartMusic();
    platform.mci->mode = MciMode::Stopped;
    Poll();
    EXPECT_EQ(platform.played.back(), "wmp:http://radio.example/a.asf");
    Poll();
    Poll();
    EXPECT_EQ(platform.played.size(), 2u);
}

TEST_F(MusicControllerTest, WindowsMediaTrackEnd) {
    env.settings.LoopMusic = false;
    env.list = {"http://radio.example/a.asf", "C:\\Music\\a.mp3"};
    controller.StartMusic();
    // The platform keeps this state after the control is destroyed, so alive can still be read
    // then; it turns false when the controller lets the control go.
    auto& wmp = *platform.windowsMedia;
    wmp.length = 0;
    wmp.position = 0;  // still connecting: neither a length nor a position
    wmp.stillPlaying = 0;
    Poll();
    EXPECT_TRUE(wmp.alive);
    wmp.length = 200;
    wmp.position = 120;
    Poll();
    EXPECT_TRUE(wmp.alive);
    // 199 is length - 1, so the position alone would allow an end. The track must still live until
    // stillRunning drops to 0 as well.
    wmp.position = 199;
    wmp.stillPlaying = 1;
    wmp.stillRunning = 1;  // at the end but not yet stopped
    Poll();
    EXPECT_TRUE(wmp.alive);
    wmp.stillRunning = 0;
    Poll();
    EXPECT_FALSE(wmp.alive);
    EXPECT_EQ(platform.played.back(), "mp3:C:\\Music\\a.mp3");
}

TEST_F(MusicControllerTest, RealAudioTrackEnd) {
    env.settings.LoopMusic = false;
    env.list = {"http://radio.example/a.ram", "C:\\Music\\a.mp3"};
    controller.StartMusic();
    auto& ra = *platform.realAudio;
    ra.position = 0;
    ra.length = 0;
    // With position and length both 0, the position test alone would already hold, as 0 is beyond
    // 0 - 2. The play state has to keep a connecting track alive.
    ra.playState = 1;  // connecting: no decision
    Poll();
    EXPECT_TRUE(ra.alive);
    ra.playState = 3;
    ra.length = 5000;
    ra.position = 4998;  // not beyond length - 2
    Poll();
    EXPECT_TRUE(ra.alive);
    // The limit is 5000 - 2 = 4998 and has to be passed, not just reached, so 4999 is the first
    // position that ends the track.
    ra.position = 4999;
    Poll();
    EXPECT_FALSE(ra.alive);
    EXPECT_EQ(platform.played.back(), "mp3:C:\\Music\\a.mp3");
}

TEST_F(MusicControllerTest, MissingControlsStaySilent) {
    platform.controlsInstalled = false;
    env.list = {"http://radio.example/a.asf", "http://radio.example/a.ram"};
    controller.StartMusic();
    // Without an argument the call moves to the next entry, here the RealAudio address, so both
    // missing controls are tried.
    controller.PlayMusicEntry();
    EXPECT_TRUE(platform.played.empty());
    EXPECT_EQ(controller.WindowsMedia(), nullptr);
    EXPECT_EQ(controller.RealAudio(), nullptr);
}

TEST_F(MusicControllerTest, MissingDecoderLibraryOnlySilencesMp3) {
    // Applies to every path, as outcomeOf is empty; no folder can supply a working library.
    platform.loader.outcome = MpegLibraryLoader::Outcome::CannotLoad;
    env.settings.LoopMusic = false;
    env.list = {"C:\\Music\\a.mp3", "C:\\Music\\d.wav"};
    controller.StartMusic();
    EXPECT_TRUE(platform.played.empty());
    // A track that never started cannot end, so the test moves to the next entry itself.
    controller.PlayMusicEntry();
    EXPECT_EQ(platform.played, std::vector<std::string>{"mci:C:\\Music\\d.wav"});
}

TEST_F(MusicControllerTest, DecoderLibraryComesFromWorkingOrProgramFolder) {
    env.list = {"C:\\Music\\a.mp3"};
    controller.StartMusic();
    // The working folder comes first in the list but holds no library, and the loader is not asked
    // for a file that is not there.
    EXPECT_EQ(platform.loader.paths, std::vector<std::string>{"C:\\Saver\\mpegdll.dll"});

    FakeMusicPlatform p;
    p.files = {"C:\\Music\\a.mp3", "C:\\Temp\\Sarnix\\mpegdll.dll", "C:\\Saver\\mpegdll.dll"};
    MusicController m(p, env);
    m.StartMusic();
    // Both folders hold the library now. The working folder's loads, so the program folder's is
    // not tried.
    EXPECT_EQ(p.loader.paths, std::vector<std::string>{"C:\\Temp\\Sarnix\\mpegdll.dll"});

    // A library in the working folder that does not load (the other architecture, damaged, one of
    // its names missing) leaves the program folder's to play the music.
    for (auto failure : {MpegLibraryLoader::Outcome::CannotLoad, MpegLibraryLoader::Outcome::EntryPointMissing}) {
        FakeMusicPlatform q;
        q.files = p.files;
        // Only this path fails; the program folder's copy falls back to the general outcome,
        // Loaded.
        q.loader.outcomeOf["C:\\Temp\\Sarnix\\mpegdll.dll"] = failure;
        MusicController n(q, env);
        n.StartMusic();
        EXPECT_EQ(q.loader.paths, (std::vector<std::string>{"C:\\Temp\\Sarnix\\mpegdll.dll", "C:\\Saver\\mpegdll.dll"}));
        EXPECT_EQ(q.played, std::vector<std::string>{"mp3:C:\\Music\\a.mp3"});
    }
}

TEST_F(MusicControllerTest, StopMusicStopsEveryPlayer) {
    env.list = {"C:\\Music\\a.mp3"};
    controller.StartMusic();
    controller.StopMusic(true);
    const auto& calls = platform.loader.state->calls;
    ASSERT_GE(calls.size(), 2u);
    // The file is stopped before it is closed. Queries such as GetPlayerMode are not logged, so
    // they cannot come between these two entries.
    EXPECT_EQ(calls[calls.size() - 2], "Stop");
    EXPECT_EQ(calls.back(), "Close");
    EXPECT_NE(controller.Mpeg(), nullptr);  // the MPEG player stays for the next start
    EXPECT_EQ(controller.MusicSet().Current, "");

    controller.PlayMusicEntry("C:\\Music\\d.wav");
    controller.PlayMusicEntry("http://radio.example/a.asf");
    controller.StopMusic(true);
    // The counter lives in the shared state and covers the whole sequence: the change to the web
    // stream and the final stop together reach the device once.
    EXPECT_EQ(platform.mci->stops, 1);
    // Unlike the MPEG player, the MCI player is released by the stop.
    EXPECT_EQ(controller.Mci(), nullptr);
    EXPECT_FALSE(platform.windowsMedia->alive);
}

TEST_F(MusicControllerTest, PackagedMciNotificationStartsTheNextEntry) {
    env.settings.PackageFound = true;
    env.settings.LoopMusic = false;
    env.list = {"C:\\Music\\d.wav", "C:\\Music\\a.mp3"};
    controller.StartMusic();
    // Calling an empty std::function throws, so a handler that was never set ends the test here
    // with a clear failure.
    ASSERT_TRUE(platform.mci->onNotify);
    // No timer is fired in this test: the notification alone has to bring the next entry.
    platform.mci->onNotify();
    EXPECT_EQ(platform.played, (std::vector<std::string>{"mci:C:\\Music\\d.wav", "mp3:C:\\Music\\a.mp3"}));
}

}  // namespace
}  // namespace velmor::testing
