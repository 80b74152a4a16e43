// ShowDriver: the slide show inside one window. It makes the display component on the owner
// window, configures it and the picture stage once from the settings record, and repeats one cycle
// for as long as it lives: the picture timer fires, the next picture of PictureList is chosen with
// its style, interval and caption, prepared by the picture layer for the stage, handed to the
// component and brought in by a transition; when the component reports the transition complete the
// timer runs again. The driver owns the component, its timer and the pictures it prepares. Every step of the cycle swallows its errors: a picture that cannot be resolved,
// read or decoded never stops the show. User-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/screen_host.h"
#include "display/transition_display.h"
#include "picture/graphic_objects.h"
#include "picture/show_picture.h"
#include "settings/saver_state.h"
#include "show/picture_dispenser.h"
#include "show/show_timer.h"

namespace velmor {

// The component's Step (percent per frame) and Delay (least milliseconds per frame) for a transition
// speed EffectSpeed2, 1 fastest to 5 slowest; false for any other value, where the component keeps
// its own defaults.
struct TransitionPace {
    uint16_t step;
    uint16_t delay;
};
bool PaceOfSpeed(int32_t effectSpeed2, TransitionPace& pace);

// What the owner window lends its driver: where the component paints, the hand-off service of the
// user-interface thread, the timers, and the owner's client area (the component fills it). When
// each monitor runs a show of its own, every driver draws its pictures from the one dispenser the
// full-screen window owns, as its screen `screen`; without one the driver walks PictureList itself.
struct ShowOwner {
    ScreenHost* host = nullptr;
    MainThreadDispatcher* dispatcher = nullptr;
    ShowTimerFactory* timers = nullptr;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    PictureDispenser* dispenser = nullptr;
    size_t screen = 0;
};

class ShowDriver {
public:
    static constexpr uint32_t kFirstTick = 100;  // ms from creation to the first picture

    // Create: errors after the component exists are swallowed; the driver is as far as it got. The
    // driver shows the screensaver `state` holds and keeps a reference to it: it must outlive the driver.
    ShowDriver(const ShowOwner& owner, bool preview, SaverState& state);
    ~ShowDriver();
    ShowDriver(const ShowDriver&) = delete;
    ShowDriver& operator=(const ShowDriver&) = delete;

    TransitionDisplay& Display() { return *display_; }
    // How pictures are prepared for the component; the caption part changes with every picture.
    const PictureStage& Stage() const { return stage_; }
    ShowTimer& PictureTimer() { return *pictureTimer_; }

    const std::string& CurrentPath() const { return currentPath_; }
    int32_t CurrentIndex() const { return currentIndex_; }
    bool Preview() const { return preview_; }
    bool SplashPending() const { return splashPending_; }

    void ApplySettings();
    // The picture timer's handler: the next picture that can be shown, brought in by its
    // transition. Entries that cannot be resolved, read or decoded, or whose transition cannot
    // start, give way to the next one at once, each tried at most once per tick; when none can be
    // shown the screen keeps what it shows and the timer tries again after the interval. Returns
    // the interval the timer runs with once the transition is done (0: it never fires again).
    std::chrono::milliseconds TimerTick();
    // The component's OnComplete: the picture stays for the timer's interval from now.
    void TransitionDone();
    bool SplashDue();
    // The splash when it is due, otherwise the next entry by ImageSequence, prepared and handed to
    // the component; false when nothing was loaded.
    bool LoadNextPicture();
    void UpdateCaption();
    // Starts the transition to the loaded picture; false when it neither runs nor has run.
    bool BeginTransition();
    // Loads a picture stored with inverted bytes through a temporary plain copy; false when it
    // could not be loaded.
    bool LoadScrambledPicture(const std::string& path);

    // The component's Refresh: the whole control repainted now.
    void RefreshDisplay();

    // An author's preview of the show. ShowFrom: entry index of PictureList comes next, brought in
    // at once (no splash first); the show goes on from there in its own order. Hold stops the
    // pictures coming (a running transition still finishes); letting go, the shown picture stays
    // for its interval from then. ShowNext brings in the next picture now, held or not.
    void ShowFrom(int32_t index);
    void SetHeld(bool held);
    bool Held() const { return held_; }
    void ShowNext();

private:
    // The entries tried within one tick, so a retry never takes one twice.
    struct TickAttempts {
        std::vector<bool> tried;
        size_t triedCount = 0;
        int32_t shownIndex = -1;  // the entry on screen when the tick began: tried last
    };

    void SetPictureInterval(int64_t seconds);
    bool ShowNextPicture();
    bool LoadNext(TickAttempts* attempts);
    int32_t NextIndex(const TickAttempts* attempts) const;
    bool LoadCurrentPicture();
    // Prepares the picture file for the component's present size and hands the result to it (also
    // what a failed step left, as the component's own picture would have held); false when a step
    // failed.
    bool LoadPreparedPicture(const std::string& path);

    SaverState& state_;
    ScreenHost* host_;
    PictureDispenser* dispenser_;  // the list shared with the other monitors' shows, or none
    size_t screen_;
    std::unique_ptr<TransitionDisplay> display_;
    PictureStage stage_;
    std::unique_ptr<PictureSlot> background_;  // the background picture, when the settings name a usable one
    PictureSlot picture_;                      // the picture last prepared
    std::unique_ptr<PictureSlot> previousPicture_;  // what the enlargement of the next one measures against
    Rect pictureArea_;                           // where the picture lies inside the prepared one
    std::unique_ptr<ShowTimer> pictureTimer_;
    std::string currentPath_;
    std::string splashPath_;  // the splash picture's usable path, found by SplashDue
    int32_t currentIndex_ = -1;
    uint64_t transitionsStarted_ = 0;  // numbers the debug line of each started transition
    bool preview_ = false;
    bool splashPending_ = false;
    int32_t startIndex_ = -1;  // the entry ShowFrom asked for, until it is loaded
    bool held_ = false;
    bool transitionCompleted_ = false;  // the last started transition has reached its end
};

}  // namespace velmor
