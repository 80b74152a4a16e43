// The MPEG player's state machine against a decoder library double.
#include <gtest/gtest.h>

#include <algorithm>

#include "music/mpeg_player.h"
#include "music_doubles.h"

namespace velmor::testing {
namespace {

// Drives an MpegPlayer against a fake decoder library whose calls are logged as strings, and
// checks that log together with the player's flags, raised codes and events. A test walks the
// player through LoadDecoder, OpenStream and PlayStream, in that order, because each step builds
// on the one before. Failures, stream length, position and the end of a track are set in the
// DecoderState that the loader holds. The fake timer is fired by hand, so position updates and
// end-of-track handling run without waiting.
class MpegPlayerTest : public ::testing::Test {
protected:
    // Only settings are stored here and nothing is loaded, so a test can still change the folder,
    // name, timer or loader outcome before its own LoadDecoder.
    void SetUp() override {
        player.SetPathToDLL("C:\\Saver");
        player.SetUseTimer(true);
        player.SetTimerFreq(1000);
        player.SetStreamName("C:\\Music\\one.mp3");
    }
    // The state belongs to the loader, not to the loaded library, so a test can prepare failures
    // in it before LoadDecoder runs.
    DecoderState& lib() { return *loader.state; }
    // Loaded, opened and playing, with the call log emptied.
    void StartPlaying() {
        player.LoadDecoder();
        player.OpenStream();
        player.PlayStream();
        // Cleared last, so a test can compare the whole log with just the calls its own steps
        // cause.
        lib().calls.clear();
    }
    // Matches the start of an entry, because entries carry their arguments: "Open" finds
    // "Open:C:\Music\one.mp3". It looks at the whole log since the last clear, whatever the order.
    bool Called(const std::string& prefix) const {
        const auto& calls = loader.state->calls;
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; });
    }
    // Runs f and returns the raised error's code and message.
    template <typename F>
    static std::pair<int, std::string> Raised(F&& f) {
        try {
            f();
        } catch (const MpegError& e) {
            return {e.Code(), e.what()};
        }
        // Minus one marks "no error" because 0 is a real code, raised for instance when the
        // library is not loaded. Exceptions other than MpegError pass through and fail the test.
        return {-1, "nothing raised"};
    }

    // The loader and timers must stay declared before the player: its initializer takes both, and
    // members are destroyed in reverse order, so the player, which still calls "deinit" while
    // being destroyed, goes first.
    FakeDecoderLoader loader;
    FakeTimerFactory timers;
    MpegPlayer player{loader, timers};
};

TEST_F(MpegPlayerTest, OperationsWithoutLibraryRaiseNotLoaded) {
    EXPECT_EQ(Raised([&] { player.PlayStream(); }), std::make_pair(0, std::string("MPEG library not loaded")));
    EXPECT_EQ(Raised([&] { player.OpenStream(); }).first, 0);
    EXPECT_EQ(Raised([&] { player.GetMode(); }).first, 0);
    // The refusals above are the player's own, so no library error is recorded.
    EXPECT_EQ(player.LibraryError(), 0);
}

TEST_F(MpegPlayerTest, LoadDecoderTakesTheLibraryByFullPathOnly) {
    struct Case {
        std::string folder;
        std::string loaded;  // empty: refused without trying to load
    };
    const Case cases[] = {
        {"C:\\Saver", "C:\\Saver\\mpegdll.dll"},        // separator added
        {"C:\\Saver\\", "C:\\Saver\\mpegdll.dll"},      // separator kept
        {"\\\\server\\share", "\\\\server\\share\\mpegdll.dll"},  // network folder
        {"", ""},                                       // empty: would be the system's search
        {"Saver", ""},                                  // relative to the current folder
        {"C:", ""},                                     // "C:mpegdll.dll" is drive-relative
    };
    for (const Case& c : cases) {
        // A fresh loader for each case keeps its list of tried paths free of earlier attempts; an
        // empty list then proves that a refused folder never reached the loader.
        FakeDecoderLoader l;
        MpegPlayer p(l, timers);
        p.SetPathToDLL(c.folder);
        const auto raised = Raised([&] { p.LoadDecoder(); });
        if (c.loaded.empty()) {
            EXPECT_EQ(raised, std::make_pair(0, std::string("Can't load MPEG library"))) << c.folder;
            EXPECT_TRUE(l.paths.empty()) << c.folder;
        } else {
            EXPECT_EQ(raised.first, -1) << c.folder;
            EXPECT_EQ(l.paths, std::vector<std::string>{c.loaded});
            EXPECT_EQ(l.state->calls.front(), "init");
        }
    }
}

TEST_F(MpegPlayerTest, LoadDecoderFailures) {
    loader.outcome = MpegLibraryLoader::Outcome::CannotLoad;
    EXPECT_EQ(Raised([&] { player.LoadDecoder(); }), std::make_pair(0, std::string("Can't load MPEG library")));
    // Both outcomes raise code 0, so only the message tells a library that cannot be loaded from
    // one that lacks an entry point.
    loader.outcome = MpegLibraryLoader::Outcome::EntryPointMissing;
    EXPECT_EQ(Raised([&] { player.LoadDecoder(); }), std::make_pair(0, std::string("MPEG library not loaded")));
    EXPECT_FALSE(player.IsLoaded());

    // "init" failing raises the library's own code and leaves the player without a library.
    loader.outcome = MpegLibraryLoader::Outcome::Loaded;
    // The failing result and the error code are set separately: the result makes the load fail,
    // the code decides what is raised.
    lib().initResult = false;
    lib().errors["init"] = 1;
    EXPECT_EQ(Raised([&] { player.LoadDecoder(); }), std::make_pair(1, std::string("Internal decoder error")));
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(player.LastErrorCode(), 1);
    EXPECT_EQ(player.PositionTimer(), nullptr);
}

TEST_F(MpegPlayerTest, EmptyStreamNameCannotBePlayed) {
    player.LoadDecoder();
    player.SetStreamName("");
    EXPECT_EQ(Raised([&] { player.OpenStream(); }),
              std::make_pair(254, std::string("Can't play non-specified stream")));
    // The name is checked before the library is called, so 254 comes from the player itself.
    EXPECT_FALSE(Called("Open"));
}

TEST_F(MpegPlayerTest, NamesMustFitTheLibraryBuffers) {
    player.LoadDecoder();
    player.SetStreamName(std::string(511, 'a'));  // the longest that fits 512 bytes with its zero
    player.OpenStream();
    EXPECT_EQ(lib().openedName.size(), 511u);

    // With its closing zero this name needs 513 bytes. Setting it raises nothing; the check
    // happens in OpenStream.
    player.SetStreamName(std::string(512, 'a'));
    EXPECT_EQ(Raised([&] { player.OpenStream(); }).first, 3);
    // The explicit length of 13 (8 characters, the zero, then 4 more) is needed, since building
    // the string from the literal alone would stop at the zero.
    player.SetStreamName(std::string("C:\\a.mp3\0.txt", 13));  // would reach the library as "C:\a.mp3"
    EXPECT_EQ(Raised([&] { player.OpenStream(); }).first, 3);
    EXPECT_FALSE(player.IsOpened());

    player.SetStreamName("C:\\Music\\one.mp3");
    // The output name is checked by PlayStream, so opening still succeeds, and it is checked
    // although no file device was chosen. The code is 5, the output device's, where a bad stream
    // name gives 3.
    player.SetOutFilename(std::string(260, 'o'));
    player.OpenStream();
    EXPECT_EQ(Raised([&] { player.PlayStream(); }).first, 5);
    EXPECT_FALSE(Called("Play"));
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MpegPlayerTest, FirstPlayConfiguresTheLibraryRestartDoesNot) {
    player.SetStartPos(10);
    player.SetEndPos(20);
    player.LoadDecoder();
    player.OpenStream();
    // The counter runs one ahead of the starts: 1 after opening, 2 after the first play, 3 after
    // the restart.
    EXPECT_EQ(player.PlayedXTimes(), 1);
    player.PlayStream();
    // The whole log is compared, so the order counts too: priority and output device are sent
    // after opening and before "Play", which carries the start and end positions.
    EXPECT_EQ(lib().calls, (std::vector<std::string>{"init", "Open:C:\\Music\\one.mp3", "SetPriority:0",
                                                     "SetOutputDevice:0:", "Play:10:20"}));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.PlayedXTimes(), 2);

    // The end arrives; the next PlayStream restarts the open stream.
    lib().Finish();
    AsFake(player.PositionTimer())->Fire();
    EXPECT_FALSE(player.IsPlaying());
    lib().calls.clear();
    player.PlayStream();
    EXPECT_EQ(lib().calls, std::vector<std::string>{"Restart"});
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.PlayedXTimes(), 3);
}

TEST_F(MpegPlayerTest, StopAndPauseNeedAPlayingStream) {
    player.LoadDecoder();
    player.OpenStream();
    EXPECT_EQ(Raised([&] { player.StopStream(); }), std::make_pair(2, std::string("Incorrect mode")));
    EXPECT_EQ(Raised([&] { player.SetPause(true); }).first, 2);
    // Resuming a stream that is not paused is no error, unlike pausing one that is not playing.
    EXPECT_EQ(Raised([&] { player.SetPause(false); }).first, -1);

    player.PlayStream();
    player.SetPause(true);
    EXPECT_TRUE(player.IsPaused());
    // The library's argument is the reverse of SetPause's: "Pause:0" pauses and "Pause:1" resumes.
    EXPECT_TRUE(Called("Pause:0"));

    // Ended while paused: stopping is refused, resuming only clears Paused.
    lib().Finish();
    // No timer tick is fired after the end, so the refusal cannot depend on the tick having been
    // handled.
    EXPECT_EQ(Raised([&] { player.StopStream(); }).first, 2);
    lib().calls.clear();
    player.SetPause(false);
    EXPECT_FALSE(player.IsPaused());
    EXPECT_TRUE(lib().calls.empty());
}

TEST_F(MpegPlayerTest, PlayWhilePausedResumes) {
    StartPlaying();
    player.SetPause(true);
    lib().calls.clear();
    player.PlayStream();
    // A paused stream is continued, not restarted from the beginning: no "Restart" and no second
    // "Play".
    EXPECT_EQ(lib().calls, std::vector<std::string>{"Pause:1"});
    EXPECT_FALSE(player.IsPaused());
}

TEST_F(MpegPlayerTest, StopLeavesTheStreamOpenForARestart) {
    StartPlaying();
    player.StopStream();
    EXPECT_TRUE(player.IsOpened());
    EXPECT_FALSE(player.IsPlaying());
    player.PlayStream();
    // Stopping sends no "Close", which is why the next play needs only "Restart" and does not
    // configure the library again.
    EXPECT_EQ(lib().calls, (std::vector<std::string>{"Stop", "Restart"}));
}

TEST_F(MpegPlayerTest, LibraryErrorsRaiseAndKeepTheFlags) {
    player.LoadDecoder();
    // Errors are keyed by the name of the library call that should fail, and stay in force until
    // cleared.
    lib().errors["Open"] = 3;
    EXPECT_EQ(Raised([&] { player.OpenStream(); }), std::make_pair(3, std::string("Input stream error")));
    EXPECT_FALSE(player.IsOpened());

    lib().errors.clear();
    lib().errors["Play"] = 5;  // the wave mapper could not be opened
    player.OpenStream();
    EXPECT_EQ(Raised([&] { player.PlayStream(); }), std::make_pair(5, std::string("Output device failure")));
    EXPECT_FALSE(player.IsPlaying());
    // Still the value from opening: a failed start is not counted.
    EXPECT_EQ(player.PlayedXTimes(), 1);
    EXPECT_FALSE(player.PositionTimer()->Enabled());

    // A non-zero result of "Play" fails even when the library reports no error code.
    lib().errors.clear();
    lib().playResult = 1;
    EXPECT_EQ(Raised([&] { player.PlayStream(); }).first, 0);
    EXPECT_FALSE(player.IsPlaying());

    lib().playResult = 0;
    lib().errors["GetPlayerMode"] = 9;
    // Code 9 has no text of its own, so the message is built from the number.
    EXPECT_EQ(Raised([&] { player.GetMode(); }), std::make_pair(9, std::string("MPEG library error 9")));
}

TEST_F(MpegPlayerTest, OutputDeviceCodeIsFixedWhenTheDeviceIsSet) {
    player.LoadDecoder();
    player.SetOutputDevice(OutputDevice::pcmfile);  // no file name yet: stays the wave mapper
    EXPECT_EQ(player.CurrentOutputDevice(), OutputDevice::wavemapper);
    // Supplying the name later does not revive the earlier request; the device has to be set
    // again.
    player.SetOutFilename("C:\\out.wav");
    EXPECT_EQ(player.CurrentOutputDevice(), OutputDevice::wavemapper);
    player.SetOutputDevice(OutputDevice::pcmfile);
    EXPECT_EQ(player.CurrentOutputDevice(), OutputDevice::pcmfile);
    player.OpenStream();
    player.PlayStream();
    EXPECT_TRUE(Called("SetOutputDevice:2:C:\\out.wav"));
}

TEST_F(MpegPlayerTest, PriorityMapsToThreadPriorityNumbers) {
    // The numbers are those of the Windows thread priorities, with idle and time critical far
    // outside the -2 to 2 of the others.
    const std::pair<PlayPriority, int> cases[] = {
        {PlayPriority::Idle, -15},  {PlayPriority::Lowest, -2},     {PlayPriority::BelowNormal, -1},
        {PlayPriority::Normal, 0},  {PlayPriority::AboveNormal, 1}, {PlayPriority::Highest, 2},
        {PlayPriority::TimeCritical, 15},
    };
    player.SetPlayerPriority(PlayPriority::Highest);  // before loading: stored only
    EXPECT_TRUE(lib().calls.empty());
    player.LoadDecoder();
    for (const auto& [priority, number] : cases) {
        // Clearing on each round also drops the calls made by LoadDecoder, so exactly one call per
        // change is proved.
        lib().calls.clear();
        player.SetPlayerPriority(priority);
        EXPECT_EQ(lib().calls, std::vector<std::string>{"SetPriority:" + std::to_string(number)});
        EXPECT_EQ(player.PlayerPriority(), priority);
    }
}

TEST_F(MpegPlayerTest, PositionUpdatesAndEndOfTrack) {
    std::vector<std::pair<int, int>> updates;
    int ends = 0;
    player.OnPosUpdate = [&](int pos, int len) { updates.emplace_back(pos, len); };
    player.OnPlayEnd = [&](MpegPlayer& sender) {
        EXPECT_EQ(&sender, &player);
        EXPECT_FALSE(sender.IsEndReached());  // cleared before the event, so a restart starts clean
        ++ends;
    };
    // Set before OpenStream, which reads the length once; the later position check uses that
    // stored value.
    lib().length = 5000;
    lib().position = 1200;
    player.LoadDecoder();
    player.OpenStream();
    EXPECT_EQ(player.StreamLength(), 5000);
    player.PlayStream();  // the timer starts and reports at once
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], std::make_pair(1200, 5000));
    EXPECT_TRUE(player.PositionTimer()->Enabled());

    lib().position = 7000;  // beyond the length read at opening: reported as 0
    AsFake(player.PositionTimer())->Fire();
    EXPECT_EQ(updates.back(), std::make_pair(0, 5000));
    EXPECT_EQ(ends, 0);

    lib().Finish();
    AsFake(player.PositionTimer())->Fire();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.PositionTimer()->Enabled());
    // A further tick after the end must not raise the event a second time.
    AsFake(player.PositionTimer())->Fire();
    EXPECT_EQ(ends, 1);
}

TEST_F(MpegPlayerTest, TimerFrequencyZeroMeansNoTimer) {
    player.SetTimerFreq(0);
    EXPECT_FALSE(player.UseTimer());
    int updates = 0;
    player.OnPosUpdate = [&](int, int) { ++updates; };
    player.LoadDecoder();
    // The timer object still exists after loading, but with interval 0 it is never enabled, and
    // even the immediate report at the start of play is missing.
    EXPECT_EQ(player.PositionTimer()->Interval(), 0u);
    player.OpenStream();
    player.PlayStream();
    EXPECT_FALSE(player.PositionTimer()->Enabled());
    EXPECT_EQ(updates, 0);
}

TEST_F(MpegPlayerTest, NewStreamNameClosesTheOpenStream) {
    StartPlaying();
    player.SetStreamName("C:\\Music\\two.mp3");
    // The new name closes the stream at once, without a "Stop" first, and resets the play counter
    // to 0 instead of 1.
    EXPECT_EQ(lib().calls, std::vector<std::string>{"Close"});
    EXPECT_FALSE(player.IsOpened());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.PlayedXTimes(), 0);
}

TEST_F(MpegPlayerTest, StreamCallbacksReachTheEventsOrTheirDefaults) {
    player.SetFromStream(true);
    player.LoadDecoder();
    player.OpenStream();
    // In stream mode the library gets this fixed name instead of the file name set in SetUp.
    EXPECT_EQ(lib().openedName, "<stream>");
    // The handler the player gave the library; the test calls it directly, in the library's place.
    MpegStreamHandler* h = lib().handler;
    ASSERT_NE(h, nullptr);

    // No handlers: context nil, res false, seek and size -1.
    uint8_t nonseekable = 0;
    // Outputs start with values opposite to the expected ones, here a non-null pointer and below
    // res = 1, so a callback that wrote nothing would be noticed.
    void* context = &nonseekable;
    h->StreamOpen(nonseekable, context);
    EXPECT_EQ(context, nullptr);
    uint8_t res = 1;
    h->StreamRestart(nullptr, res);
    EXPECT_EQ(res, 0);
    res = 1;
    int32_t got = 0;
    char buffer[4];
    h->StreamRead(nullptr, buffer, 4, got, res);
    EXPECT_EQ(res, 0);
    int32_t r = 0;
    h->StreamSeek(nullptr, 0, 0, r);
    EXPECT_EQ(r, -1);
    r = 0;
    h->StreamSize(nullptr, r);
    EXPECT_EQ(r, -1);

    // With handlers: the values pass both ways.
    int cookie = 0;
    // The handlers use bool while the library side uses bytes, so true must arrive there as 1. The
    // context set here is handed back by the test in the later calls.
    player.OnOpenStream = [&](bool& ns, void*& ctx) {
        ns = true;
        ctx = &cookie;
    };
    player.OnReadStream = [&](void* ctx, void* buf, int32_t n, int32_t& read, bool& ok) {
        EXPECT_EQ(ctx, &cookie);
        std::fill_n(static_cast<char*>(buf), n, 'x');
        read = n;
        ok = true;
    };
    player.OnGetStreamSize = [](void*, int32_t& size) { size = 1234; };
    h->StreamOpen(nonseekable, context);
    EXPECT_EQ(nonseekable, 1);
    EXPECT_EQ(context, &cookie);
    res = 0;
    h->StreamRead(context, buffer, 4, got, res);
    EXPECT_EQ(res, 1);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(buffer[3], 'x');
    h->StreamSize(context, r);
    EXPECT_EQ(r, 1234);
}

TEST_F(MpegPlayerTest, DestructionShutsTheLibraryDown) {
    // Taken before the block so that the log can still be read once the player is gone.
    auto state = loader.state;
    {
        MpegPlayer p(loader, timers);
        p.SetPathToDLL("C:\\Saver");
        p.LoadDecoder();
    }
    EXPECT_EQ(state->calls.back(), "deinit");
    EXPECT_TRUE(state->released);
}

}  // namespace
}  // namespace velmor::testing
