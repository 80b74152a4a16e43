#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/random.h"
#include "display/transition_display.h"
#include "screen_doubles.h"

namespace velmor {
namespace {

using testing::RecordingHost;
using testing::SolidBitmap;

// Records the events of a component as "P<p>" for each frame and "C" for the end of the run.
class EventLog {
public:
    void Attach(TransitionDisplay& s) {
        s.OnProgress = [this](TransitionDisplay& c) { Add("P", c.Progress()); };
        s.OnComplete = [this](TransitionDisplay&) { events.push_back("C"); };
    }
    void Add(const char* kind, int p) { events.push_back(kind + std::to_string(p)); }
    std::vector<std::string> events;
};

std::vector<std::string> FramesFor(std::vector<int> values, bool complete) {
    std::vector<std::string> out;
    for (int v : values)
        out.push_back("P" + std::to_string(v));
    if (complete) out.push_back("C");
    return out;
}

std::vector<int> Range(int first, int last, int step) {
    std::vector<int> v;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) v.push_back(i);
    return v;
}

class AnimationTest : public ::testing::TestWithParam<bool> {
protected:
    AnimationTest() : screen(&host, queue) {
        screen.SetThreaded(GetParam());
        screen.SetDelay(0);
        screen.SetStyle(5);
        screen.SetPicture(SolidBitmap(64, 48, 0x00FF00));
    }
    void RunToEnd() {
        screen.StartTransition();
        queue.ServeUntil([this] { return !screen.Busy(); });
    }

    RecordingHost host;
    MainThreadQueue queue;
    TransitionDisplay screen;
    EventLog log;
};

TEST_P(AnimationTest, OrderOfEventsFromIdleAtHundred) {
    RunToEnd();
    ASSERT_EQ(screen.Progress(), 100);
    log.Attach(screen);
    RunToEnd();
    // The start frame, 24 steps of 4, then OnComplete.
    EXPECT_EQ(log.events, FramesFor(Range(0, 100, 4), true));
    EXPECT_EQ(screen.OldBitmap(), nullptr);
    EXPECT_EQ(screen.NewBitmap(), nullptr);
    EXPECT_EQ(screen.ScreenBitmap(), SolidBitmap(64, 48, 0x00FF00));
}

TEST_P(AnimationTest, LastStepIsClampedAndNoStartFrameWhenAlreadyThere) {
    log.Attach(screen);
    screen.SetStep(3);
    RunToEnd();  // Progress starts at 0: the first frame is the first step
    std::vector<int> values = Range(3, 99, 3);
    values.push_back(100);
    EXPECT_EQ(log.events, FramesFor(values, true));
}

TEST_P(AnimationTest, ReverseRunsDownToTheOldPicture) {
    screen.SetStep(3);
    screen.SetReverse(true);
    log.Attach(screen);
    RunToEnd();
    std::vector<int> values = Range(100, 1, -3);
    values.push_back(0);
    EXPECT_EQ(log.events, FramesFor(values, true));
    EXPECT_NE(screen.ScreenBitmap(), SolidBitmap(64, 48, 0x00FF00));
}

TEST_P(AnimationTest, IgnoredCalls) {
    log.Attach(screen);
    screen.StopTransition();  // idle: nothing
    screen.SetProgress(50);   // idle: nothing, not even the stored value
    EXPECT_EQ(screen.Progress(), 0);
    EXPECT_TRUE(log.events.empty());
    TransitionDisplay empty(&host, queue);
    empty.StartTransition();  // no picture: nothing
    EXPECT_FALSE(empty.Busy());
}

TEST_P(AnimationTest, ManualHoldsTheRunUntilReleased) {
    screen.SetManual(true);
    log.Attach(screen);
    screen.StartTransition();
    EXPECT_TRUE(screen.Busy());
    screen.StartTransition();  // while Busy: ignored
    screen.SetProgress(50);
    EXPECT_EQ(log.events, FramesFor({50}, false));
    screen.SetProgress(100);  // reaching 100 by hand does not finish
    EXPECT_TRUE(screen.Busy());
    screen.SetProgress(50);
    log.events.clear();
    screen.SetManual(false);
    queue.ServeUntil([this] { return !screen.Busy(); });
    std::vector<int> values = Range(54, 98, 4);
    values.push_back(100);
    EXPECT_EQ(log.events, FramesFor(values, true));
}

// Without an effect the run jumps to its end in one frame: the new picture forwards, the old one
// backwards (a reverse run used to be pushed back to 100 by every frame and never ended).
TEST_P(AnimationTest, StyleZeroEndsAfterOneFrameInBothDirections) {
    struct Case {
        bool reverse;
        std::vector<std::string> events;
        ColorRef shown;
    };
    const Case cases[] = {
        {false, {"P100", "C"}, 0x00FF00},            // the new picture
        {true, {"P0", "C"}, kDefaultWindowColor},    // the old frame: Color so far
    };
    for (const Case& c : cases) {
        TransitionDisplay s(&host, queue);
        s.SetThreaded(GetParam());
        s.SetDelay(0);
        s.SetStyle(0);
        s.SetReverse(c.reverse);
        s.SetPicture(SolidBitmap(64, 48, 0x00FF00));
        EventLog events;
        events.Attach(s);
        int frames = 0;
        s.OnProgress = [&](TransitionDisplay& sender) {
            events.Add("P", sender.Progress());
            if (++frames == 5) sender.StopTransition();  // a run that does not end is cut short
        };
        s.StartTransition();
        queue.ServeUntil([&] { return !s.Busy(); });
        EXPECT_EQ(events.events, c.events) << "reverse " << c.reverse;
        EXPECT_EQ(s.ScreenBitmap(), SolidBitmap(64, 48, c.shown)) << "reverse " << c.reverse;
    }
}

TEST_P(AnimationTest, FailedStepIsSwallowedInTheWorkerAndReachesTheCallerOtherwise) {
    bool thrown = false;
    screen.OnProgress = [&](TransitionDisplay& c) {
        if (c.Progress() == 8 && !thrown) {
            thrown = true;
            throw std::runtime_error("drawing failed");
        }
    };
    int completes = 0;
    screen.OnComplete = [&](TransitionDisplay&) { ++completes; };
    if (GetParam()) {
        RunToEnd();
        EXPECT_EQ(completes, 1);
    } else {
        EXPECT_THROW(screen.StartTransition(), std::runtime_error);
        EXPECT_FALSE(screen.Busy());
        EXPECT_EQ(screen.OldBitmap(), nullptr);
        EXPECT_EQ(completes, 0);
    }
}

// Stopping from inside a frame event must neither wait for the step it is part of nor fire OnComplete.
TEST_P(AnimationTest, StopFromInsideAStep) {
    int completes = 0;
    screen.OnComplete = [&](TransitionDisplay&) { ++completes; };
    screen.OnProgress = [&](TransitionDisplay& c) {
        if (c.Progress() == 20) c.StopTransition();
    };
    screen.StartTransition();
    queue.ServeUntil([this] { return !screen.Busy(); });
    EXPECT_EQ(screen.Progress(), 20);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(screen.OldBitmap(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Threaded, AnimationTest, ::testing::Values(true));
INSTANTIATE_TEST_SUITE_P(MessagePump, AnimationTest, ::testing::Values(false));

class ThreadedRun : public ::testing::Test {
protected:
    ThreadedRun() : screen(&host, queue) {
        screen.SetStyle(5);
        screen.SetPicture(SolidBitmap(64, 48, 0x00FF00));
    }
    RecordingHost host;
    MainThreadQueue queue;
    TransitionDisplay screen;
};

TEST_F(ThreadedRun, StepsRunOnTheMainThread) {
    screen.SetDelay(0);
    bool allOnMain = true;
    screen.OnProgress = [&](TransitionDisplay&) { allOnMain = allOnMain && queue.IsMainThread(); };
    screen.StartTransition();
    EXPECT_TRUE(screen.Busy());  // returns at once
    queue.ServeUntil([this] { return !screen.Busy(); });
    EXPECT_TRUE(allOnMain);
}

TEST_F(ThreadedRun, StopReturnsAfterTheWorkerHasEnded) {
    screen.SetDelay(2);
    screen.SetStep(1);
    int completes = 0;
    screen.OnComplete = [&](TransitionDisplay&) { ++completes; };
    std::vector<int> seen;
    screen.OnProgress = [&](TransitionDisplay& c) { seen.push_back(c.Progress()); };
    screen.StartTransition();
    queue.ServeUntil([this] { return screen.Progress() >= 10; });
    screen.StopTransition();
    EXPECT_FALSE(screen.Busy());
    EXPECT_EQ(screen.OldBitmap(), nullptr);
    const size_t frames = seen.size();
    const Bitmap24 reached = screen.ScreenBitmap();
    queue.ServeUntil([] { return true; });
    EXPECT_EQ(seen.size(), frames);  // no step after the stop
    EXPECT_EQ(screen.ScreenBitmap(), reached);
    EXPECT_EQ(completes, 0);
    EXPECT_LT(screen.Progress(), 100);
}

// Switching Manual on and straight off again must not leave two workers stepping the same run.
TEST_F(ThreadedRun, ManualFlickerKeepsOneWorker) {
    screen.SetDelay(1);
    std::vector<int> seen;
    screen.OnProgress = [&](TransitionDisplay& c) {
        seen.push_back(c.Progress());
        if (c.Progress() == 40) {
            c.SetManual(true);
            c.SetManual(false);
        }
    };
    screen.StartTransition();
    queue.ServeUntil([this] { return !screen.Busy(); });
    EXPECT_EQ(seen, Range(4, 100, 4));
}

TEST_F(ThreadedRun, DestroyingDuringARunWaitsAndFiresNoComplete) {
    int completes = 0;
    {
        TransitionDisplay doomed(&host, queue);
        doomed.SetDelay(1);
        doomed.SetStep(1);
        doomed.SetPicture(SolidBitmap(32, 24, 0xFF0000));
        doomed.OnComplete = [&](TransitionDisplay&) { ++completes; };
        doomed.StartTransition();
        queue.ServeUntil([&] { return doomed.Progress() >= 5; });
    }
    queue.ServeUntil([] { return true; });
    EXPECT_EQ(completes, 0);
}

// Composed on the worker, every frame is the frame the user-interface thread would have composed at
// that progress, handed over on the user-interface thread, in order, and only the finished frame
// is ever shown; a run stopped midway or let go of by Manual ends as on the user-interface thread.
TEST_F(ThreadedRun, FramesComposedOnTheWorkerAreTheSameFrames) {
    Bitmap24 picture(64, 48);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) picture.SetPixel(x, y, static_cast<ColorRef>((x * 4) | (y * 5) << 8 | 0x400000));
    const StyleNumber styles[] = {0, 5, 33, 60, 101, 130, 145};  // no effect, built-in families, table styles
    for (const StyleNumber style : styles) {
        std::vector<std::vector<Bitmap24>> runs;
        for (const bool onWorker : {false, true}) {
            TransitionDisplay d(&host, queue);
            d.SetDelay(0);
            d.SetStep(7);
            d.SetColor(0x102030);
            d.SetStyle(style);
            d.SetComposeOnWorker(onWorker);
            std::vector<Bitmap24> frames;
            bool onMain = true;
            d.OnProgress = [&](TransitionDisplay& c) {
                onMain = onMain && queue.IsMainThread();
                frames.push_back(c.ScreenBitmap());
            };
            d.SetPicture(picture);
            SharedRandom().SetSeed(77);  // the random-edged styles draw the same edges both times
            d.StartTransition();
            queue.ServeUntil([&] { return !d.Busy(); });
            EXPECT_TRUE(onMain) << "style " << int(style);
            EXPECT_EQ(d.Progress(), 100) << "style " << int(style);
            runs.push_back(frames);
        }
        ASSERT_EQ(runs[0].size(), runs[1].size()) << "style " << int(style);
        for (size_t i = 0; i < runs[0].size(); ++i)
            EXPECT_TRUE(runs[0][i] == runs[1][i]) << "style " << int(style) << ", frame " << i;
    }

    screen.SetComposeOnWorker(true);
    screen.SetDelay(1);
    screen.SetStep(1);
    int completes = 0;
    screen.OnComplete = [&](TransitionDisplay&) { ++completes; };
    std::vector<int> seen;
    screen.OnProgress = [&](TransitionDisplay& c) {
        seen.push_back(c.Progress());
        if (c.Progress() == 20) {
            c.SetManual(true);
            c.SetManual(false);
        }
    };
    screen.StartTransition();
    queue.ServeUntil([this] { return screen.Progress() >= 40; });
    screen.StopTransition();
    queue.ServeUntil([] { return true; });
    EXPECT_FALSE(screen.Busy());
    EXPECT_EQ(screen.OldBitmap(), nullptr);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(seen, Range(1, static_cast<int>(seen.size()), 1)) << "one worker, every step once, in order";
}

// A clock that jumps 70 seconds per reading: a step always takes longer than Delay, so neither loop
// may wait (a wait for the rest of a 60-second Delay would hang the test).
class SlowStepQueue : public MainThreadQueue {
public:
    uint32_t TickCount() const override { return ticks_.fetch_add(70000) + 70000; }

private:
    mutable std::atomic<uint32_t> ticks_{0};
};

TEST(SlowSteps, FollowEachOtherWithoutSleeping) {
    for (bool threaded : {true, false}) {
        SlowStepQueue queue;
        TransitionDisplay s(nullptr, queue);
        s.SetThreaded(threaded);
        s.SetDelay(60000);
        s.SetStep(25);
        s.SetPicture(SolidBitmap(16, 16, 0xFFFFFF));
        int frames = 0;
        s.OnProgress = [&](TransitionDisplay&) { ++frames; };
        s.StartTransition();
        queue.ServeUntil([&] { return !s.Busy(); });
        EXPECT_EQ(frames, 4) << threaded;
    }
}

// Starts, stops, switches and destroys running transitions over and over (run it under
// ThreadSanitizer too): nothing may hang, crash, or fire OnComplete for a stopped run.
TEST(AnimationStress, StartStopAndDestroyRepeatedly) {
    MainThreadQueue queue;
    RecordingHost host;
    RandomGenerator choice(7);
    int completes = 0, expectedCompletes = 0;
    for (int round = 0; round < 150; ++round) {
        auto s = std::make_unique<TransitionDisplay>(&host, queue);
        s->SetDelay(static_cast<uint16_t>(choice.Next(3)));
        s->SetStep(static_cast<uint16_t>(1 + choice.Next(30)));
        s->SetStyle(static_cast<StyleNumber>(choice.Next(151)));
        s->SetPicture(SolidBitmap(40 + choice.Next(40), 30 + choice.Next(30), 0x00FFFF));
        s->OnComplete = [&](TransitionDisplay&) { ++completes; };
        s->StartTransition();
        const int servings = choice.Next(4);
        for (int i = 0; i < servings; ++i) queue.ServeUntil([] { return true; });
        // A run that has already ended on its own has fired OnComplete once.
        const bool endedAlready = !s->Busy();
        if (endedAlready) ++expectedCompletes;
        switch (choice.Next(4)) {
            case 0:
                s->StopTransition();
                EXPECT_FALSE(s->Busy());
                break;
            case 1:
                s->SetManual(true);
                s->SetProgress(choice.Next(101));
                s->SetManual(false);
                queue.ServeUntil([&] { return !s->Busy(); });
                if (!endedAlready) ++expectedCompletes;
                break;
            case 2:
                queue.ServeUntil([&] { return !s->Busy(); });
                if (!endedAlready) ++expectedCompletes;
                s->StartTransition();  // a second run, destroyed while running
                break;
            default:
                break;  // destroyed while running
        }
        s.reset();
        EXPECT_EQ(completes, expectedCompletes) << "round " << round;
        completes = expectedCompletes;
    }
}

}  // namespace
}  // namespace velmor
