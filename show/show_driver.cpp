#include "show/show_driver.h"

#include <filesystem>
#include <limits>

#include "core/debug_line.h"
#include "core/ini_store.h"
#include "core/random.h"
#include "core/text.h"
#include "picture/file_loader.h"
#include "picture/picture_caption.h"
#include "package/media_lists.h"
#include "settings/saver_setting.h"
#include "show/show_functions.h"
#include "show/show_picture_load.h"

namespace velmor {

bool PaceOfSpeed(int32_t effectSpeed2, TransitionPace& pace) {
    static constexpr TransitionPace kSpeedTable[] = {{10, 1}, {6, 20}, {4, 30}, {2, 30}, {1, 30}};
    if (effectSpeed2 < 1 || effectSpeed2 > 5) return false;
    pace = kSpeedTable[effectSpeed2 - 1];
    return true;
}

ShowDriver::ShowDriver(const ShowOwner& owner, bool preview, SaverState& state)
    : state_(state), host_(owner.host), dispenser_(owner.dispenser), screen_(owner.screen) {
    display_ = std::make_unique<TransitionDisplay>(owner.host, *owner.dispatcher);
    pictureTimer_ = owner.timers->CreateTimer();
    try {
        TransitionDisplay& d = *display_;
        d.SetColor(0x000000);
        d.SetBounds(0, 0, owner.clientWidth, owner.clientHeight);
        // ApplySettings consults the preview flag (no background picture in the preview).
        preview_ = preview;
        ApplySettings();
        stage_.previewMode = preview_;
        d.OnComplete = [this](TransitionDisplay&) { TransitionDone(); };
        // Several monitors' shows run their transitions at once: each composes its frames on its
        // own worker, so one monitor's frame never waits for another's.
        d.SetComposeOnWorker(dispenser_ != nullptr);
        currentPath_.clear();
        currentIndex_ = -1;
        pictureTimer_->SetOnTimer([this] { TimerTick(); });
        pictureTimer_->SetInterval(kFirstTick);
        pictureTimer_->SetEnabled(true);
        splashPending_ = true;
    } catch (...) {
    }
}

ShowDriver::~ShowDriver() {
    pictureTimer_->SetEnabled(false);
    pictureTimer_.reset();
    if (display_) display_->OnComplete = nullptr;
    display_.reset();
}

void ShowDriver::ApplySettings() {
    const SaverSettings& s = state_.setting;
    TransitionDisplay& d = *display_;
    stage_.sizeMode = s.ImageSize;
    d.SetColor(static_cast<ColorRef>(s.BackgroundColor));
    stage_.color = d.Color();
    TransitionPace pace{};
    if (PaceOfSpeed(s.EffectSpeed2, pace)) {
        d.SetStep(pace.step);
        d.SetDelay(pace.delay);
    }
    CaptionSpec& caption = stage_.caption;
    caption.position = s.Position;
    caption.x = s.X;
    caption.y = s.Y;
    caption.font.Name = s.FontName;
    caption.font.Size = s.FontSize;
    caption.font.Color = static_cast<ColorRef>(s.FontColor);
    uint8_t style = 0;
    if (s.FontBold) style |= fsBold;
    if (s.FontItalic) style |= fsItalic;
    if (s.FontUnderline) style |= fsUnderline;
    if (s.FontStrikeout) style |= fsStrikeOut;
    caption.font.Style = style;
    stage_.autoRotate = s.AutoRotate;

    stage_.backgroundKind = kBackgroundColor;
    stage_.background = nullptr;
    std::string background = s.Back_Image_Filename;
    if (!preview_ && !s.Back_Mode_UseColor && ResolveEntry(state_, background)) {
        try {
            if (!background_) background_ = std::make_unique<PictureSlot>();
            if (LoadPictureFile(d.Color(), *background_, background, {}, DecodeOptions{s.AutoRotate, nullptr}).ok())
                stage_.backgroundKind = s.Back_Image_UseTiled ? kBackgroundTiled : kBackgroundStretched;
        } catch (...) {
            // An unusable background image leaves the plain colour.
        }
    }
    if (background_ && background_->HasGraphic()) stage_.background = &background_->Bitmap();
    d.SetTransparent(s.TransparentMode, static_cast<ColorRef>(s.TransparentModeColor));
}

void ShowDriver::SetPictureInterval(int64_t seconds) {
    // A timer interval is an unsigned millisecond count; 0 (and below) never fires.
    int64_t ms = seconds * 1000;
    if (ms < 0) ms = 0;
    if (ms > std::numeric_limits<uint32_t>::max()) ms = std::numeric_limits<uint32_t>::max();
    pictureTimer_->SetInterval(static_cast<uint32_t>(ms));
}

std::chrono::milliseconds ShowDriver::TimerTick() {
    pictureTimer_->SetEnabled(false);
    SetPictureInterval(state_.setting.ImageInterval);
    if (!ShowNextPicture() && !state_.setting.PictureList.empty()) {
        // Nothing could be shown: the screen keeps what it shows (the background, before any
        // picture) and the whole list is tried again after the interval, never in a busy loop.
        SetPictureInterval(state_.setting.ImageInterval);
        pictureTimer_->SetEnabled(true);
    }
    return std::chrono::milliseconds(pictureTimer_->Interval());
}

void ShowDriver::TransitionDone() {
    transitionCompleted_ = true;
    if (!held_) pictureTimer_->SetEnabled(true);
}

void ShowDriver::ShowFrom(int32_t index) {
    splashPending_ = false;
    const auto count = static_cast<int32_t>(state_.setting.PictureList.size());
    startIndex_ = index >= 0 && index < count ? index : -1;
    ShowNext();
}

void ShowDriver::SetHeld(bool held) {
    held_ = held;
    // A transition still running enables the timer when it completes.
    if (held_) pictureTimer_->SetEnabled(false);
    else if (!display_->Busy()) pictureTimer_->SetEnabled(true);
}

void ShowDriver::ShowNext() {
    TimerTick();
    // A held show waits for the author, also when nothing could be shown.
    if (held_) pictureTimer_->SetEnabled(false);
}

bool ShowDriver::SplashDue() {
    if (!splashPending_ || !state_.setting.ShowSplash) return false;
    // The setting keeps the author's entry; each look resolves it afresh (a packaged item is
    // extracted only once), so a resolved path is never resolved a second time.
    std::string splash = state_.setting.SplashImage;
    if (!ResolveEntry(state_, splash)) return false;
    splashPath_ = splash;
    return true;
}

bool ShowDriver::ShowNextPicture() {
    const size_t count = state_.setting.PictureList.size();
    if (count == 0) return false;
    TickAttempts attempts{std::vector<bool>(count, false), 0, currentIndex_};
    // The splash (while due) takes one attempt and every entry at most one more.
    for (size_t attempt = 0; attempt <= count && attempts.triedCount < count; ++attempt) {
        // A skipped picture's own interval is not the next one's.
        SetPictureInterval(state_.setting.ImageInterval);
        if (LoadNext(&attempts) && BeginTransition()) return true;
        // A splash that cannot be shown is not due again.
        splashPending_ = false;
    }
    return false;
}

bool ShowDriver::LoadNextPicture() { return LoadNext(nullptr); }

bool ShowDriver::LoadNext(TickAttempts* attempts) {
    try {
        if (SplashDue()) return LoadPreparedPicture(splashPath_);
        const SaverSettings& s = state_.setting;
        if (s.PictureList.empty()) return false;
        int32_t next;
        if (startIndex_ >= 0 && startIndex_ < static_cast<int32_t>(s.PictureList.size()))
            next = startIndex_;
        else
            next = NextIndex(attempts);
        startIndex_ = -1;
        if (next < 0) return false;
        currentIndex_ = next;
        if (attempts != nullptr && !attempts->tried[static_cast<size_t>(currentIndex_)]) {
            attempts->tried[static_cast<size_t>(currentIndex_)] = true;
            ++attempts->triedCount;
        }
        currentPath_ = s.PictureList[static_cast<size_t>(currentIndex_)];
        return LoadCurrentPicture();
    } catch (...) {
        return false;
    }
}

int32_t ShowDriver::NextIndex(const TickAttempts* attempts) const {
    const SaverSettings& s = state_.setting;
    const auto count = static_cast<int32_t>(s.PictureList.size());
    // The monitors' shows share the list: the dispenser keeps them apart and in the list's order.
    if (dispenser_ != nullptr) return dispenser_->Next(screen_, attempts != nullptr ? &attempts->tried : nullptr);
    if (s.ImageSequence != 1) return currentIndex_ + 1 < count ? currentIndex_ + 1 : 0;
    if (attempts == nullptr || attempts->triedCount == 0) {
        int32_t n = Random(count);
        // Avoid showing the same picture twice running, but never draw forever.
        for (int redraws = 0; n == currentIndex_ && count >= 2 && redraws < 300; ++redraws) n = Random(count);
        return n;
    }
    // A retry within the tick: any entry not tried yet, the one shown before the tick only when it
    // is the last one left.
    const auto open = [&](int32_t i) { return !attempts->tried[static_cast<size_t>(i)] && i != attempts->shownIndex; };
    int32_t left = 0;
    for (int32_t i = 0; i < count; ++i) left += open(i) ? 1 : 0;
    if (left == 0) return attempts->shownIndex;
    int32_t k = Random(left);
    for (int32_t i = 0; i < count; ++i)
        if (open(i) && k-- == 0) return i;
    return attempts->shownIndex;
}

bool ShowDriver::LoadCurrentPicture() {
    if (!ResolveEntry(state_, currentPath_)) return false;
    UpdateCaption();
    if (state_.setting.ImageEncrypt && !state_.startup.packageFound) return LoadScrambledPicture(currentPath_);
    return LoadPreparedPicture(currentPath_);
}

bool ShowDriver::LoadPreparedPicture(const std::string& path) {
    stage_.size = PictureSize{display_->Width(), display_->Height()};
    const bool prepared = LoadShowPicture(path, stage_, picture_, previousPicture_, pictureArea_);
    if (picture_.HasGraphic()) display_->SetPicture(picture_.Bitmap());
    return prepared;
}

void ShowDriver::UpdateCaption() {
    const SaverSettings& s = state_.setting;
    std::string& text = stage_.caption.text;
    text.clear();
    stage_.captionSource = kCaptionFromList;
    if (s.ForceHide || s.Position == 0 || preview_) return;
    const std::string name = ExtractFileName(currentPath_);
    const IniStore& ini = state_.settingsFile;
    // The author's caption for the picture always wins; without one the chosen source speaks, and a
    // date or title is only known once the component has read the picture.
    if (ini.KeyExists("captions", name))
        text = ini.ReadString("captions", name, "");
    else if (CaptionComesFromPicture(s.CaptionSource))
        stage_.captionSource = s.CaptionSource;
    else
        text = FileNameWithoutExt(currentPath_);
    if (!text.empty()) RefreshDisplay();
}

bool ShowDriver::BeginTransition() {
    const SaverSettings& s = state_.setting;
    if (s.PictureList.empty()) return false;
    TransitionDisplay& d = *display_;
    const std::string* shownPath = &currentPath_;
    try {
        if (d.Busy()) d.StopTransition();
        if (SplashDue()) {
            shownPath = &splashPath_;
            d.ClearFrame();
            if (host_) host_->UpdateParent();
            d.SetStyle(0);
            d.SetReverse(false);
        } else {
            const std::string key = PictureKey(currentPath_);
            const StyleSet* own = FindPictureEffects(s, key);
            const StyleSet& set = own != nullptr ? *own : s.EffectSet;
            StyleNumber style = 0;
            bool any = false;
            for (int n = 1; n <= kStyleCount && !any; ++n) any = set.test(static_cast<size_t>(n));
            if (any) {
                int32_t n;
                do n = Random(kStyleCount) + 1;
                while (!set.test(static_cast<size_t>(n)));
                style = static_cast<StyleNumber>(n);
            }
            if (const std::optional<int32_t>* interval = FindPictureInterval(s, key))
                SetPictureInterval(interval->value_or(s.ImageInterval));
            stage_.randomPosition = s.RandomPosition;
            d.SetStyle(style);
            if (s.ClearOldImage) {
                // The transition then starts from an empty frame instead of the previous picture.
                d.ClearFrame();
                if (host_) host_->UpdateParent();
            }
        }
        transitionCompleted_ = false;
        d.StartTransition();
        // One line per picture change for a debugger's log: someone watching a long-running
        // show from outside counts its changes and sees which picture came with which style.
        DebugLine("velmor: transition " + std::to_string(++transitionsStarted_) + " style " +
                  std::to_string(d.Style()) + " " + *shownPath);
    } catch (...) {
        // Its memory could not be had, or a frame failed: the picture is skipped.
    }
    splashPending_ = false;
    // A threaded run goes on by itself; a run on this thread has finished (and enabled the timer,
    // unless the show is held).
    return d.Busy() || pictureTimer_->Enabled() || transitionCompleted_;
}

bool ShowDriver::LoadScrambledPicture(const std::string& path) {
    const std::string temp = state_.setting.TempImageFile + ExtractFileExt(path);
    InvertFile(path, temp);
    // A caption of the date taken falls back on the file's time: the plain copy keeps the original's.
    std::error_code timeUnknown;
    const auto modified = std::filesystem::last_write_time(std::filesystem::u8path(path), timeUnknown);
    if (!timeUnknown) std::filesystem::last_write_time(std::filesystem::u8path(temp), modified, timeUnknown);
    struct RemoveTemp {
        const std::string& path;
        ~RemoveTemp() {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::u8path(path), ignored);
        }
    } removeTemp{temp};
    return LoadPreparedPicture(temp);
}

void ShowDriver::RefreshDisplay() {
    if (host_ == nullptr) return;
    host_->InvalidateParent(display_->Bounds());
    host_->UpdateParent();
}

}  // namespace velmor
