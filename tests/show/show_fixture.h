// The show driver's test bench: a screensaver state of its own per test, a folder of small
// solid-colour pictures, a timer double fired by hand and the real display component on an
// in-memory parent, animating without a worker thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "display/main_thread_queue.h"
#include "picture/codecs.h"
#include "settings/saver_setting.h"
#include "settings/saver_state.h"
#include "show/show_driver.h"
#include "tests/display/screen_doubles.h"
#include "tests/support/temp_folder.h"

namespace velmor::testing {

class FakeTimer : public ShowTimer {
public:
    void SetInterval(uint32_t ms) override { interval = ms; }
    uint32_t Interval() const override { return interval; }
    void SetEnabled(bool on) override { enabled = on; }
    bool Enabled() const override { return enabled; }
    void SetOnTimer(std::function<void()> h) override { handler = std::move(h); }
    // What the message loop does when the interval has passed: nothing while disabled or at 0.
    bool Fire() {
        if (!enabled || interval == 0 || !handler) return false;
        handler();
        return true;
    }
    uint32_t interval = 1000;
    bool enabled = false;
    std::function<void()> handler;
};

class FakeTimerFactory : public ShowTimerFactory {
public:
    std::unique_ptr<MusicTimer> CreateTimer() override {
        auto t = std::make_unique<FakeTimer>();
        made.push_back(t.get());
        return t;
    }
    std::vector<FakeTimer*> made;
};

class ShowTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 80;
    static constexpr int32_t kHeight = 60;

    ShowTest() : folder_("show") {
        SaverSettings& s = state_.setting;
        s.EffectSpeed2 = 1;  // ten frames of 1 ms: a transition is over at once
        s.ImageSequence = 0;
        s.TempImageFile = folder_.file("tempimagefile");
    }
    ~ShowTest() override { driver_.reset(); }

    // A list entry naming a file by its full path (without a package the "(File) " tag takes the
    // path as it stands; untagged names are looked for in the author's folders).
    static std::string Entry(const std::string& path) { return "(File) " + path; }
    // Writes a solid picture file and returns its list entry.
    std::string Picture(const std::string& name, ColorRef color) { return Entry(PicturePath(name, color)); }
    std::string PicturePath(const std::string& name, ColorRef color, int32_t width = 40, int32_t height = 30) {
        Bitmap24 b(width, height);
        b.Fill(color);
        const std::string path = folder_.file(name);
        EXPECT_TRUE(SaveBmp(path, b).ok());
        return path;
    }
    // The settings file, and the pictures' own sections read from it as the load reads them.
    void Settings(const std::string& ini) {
        state_.settingsFile.LoadFromText(ini);
        ReadPictureSettings(state_.settingsFile, state_.setting);
    }

public:
    FakeTimer& Timer() { return *timers_.made.back(); }

protected:
    ShowDriver& Start(bool preview = false) {
        ShowOwner owner;
        owner.host = &host_;
        owner.dispatcher = &dispatcher_;
        owner.timers = &timers_;
        owner.clientWidth = kWidth;
        owner.clientHeight = kHeight;
        driver_ = std::make_unique<ShowDriver>(owner, preview, state_);
        host_.screen = &driver_->Display();
        driver_->Display().SetThreaded(false);
        return *driver_;
    }
    // One picture change: the timer fires and the transition runs to its end.
    void Tick() { ASSERT_TRUE(Timer().Fire()); }
    // The colour in the middle of the picture the component now holds; 0xFFFFFFFF when it holds none.
    ColorRef ShownColor() { return MiddleColor(driver_->Display().Picture()); }
    // The same for the frame on screen; 0xFFFFFFFF when only the background shows.
    ColorRef FrameColor() { return MiddleColor(driver_->Display().ScreenBitmap()); }
    static ColorRef MiddleColor(const Bitmap24& b) {
        if (b.Width() == 0 || b.Height() == 0) return 0xFFFFFFFFu;
        return b.Pixel(b.Width() / 2, b.Height() / 2);
    }

    TempFolder folder_;
    SaverState state_;  // the screensaver the driver shows; outlives the driver
    RecordingHost host_;
    MainThreadQueue dispatcher_;
    FakeTimerFactory timers_;
    std::unique_ptr<ShowDriver> driver_;
};

}  // namespace velmor::testing
